#include "StoredPanelControls.h"

#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "CalcEdit.h"
#include "MainWindow.h"
#include "SettingsPanel.h"

struct StoredPanelControls::Entry {
    const char* name;  // as the settings file keeps it
    Kind kind;
    QWidget* (*widget)(const SettingsPanel&);
};

const StoredPanelControls::Entry StoredPanelControls::kStored[] = {
    {"Cvar", Kind::kText, [](const SettingsPanel& p) -> QWidget* { return p.VariantBox(); }},
    {"Eh", Kind::kText, [](const SettingsPanel& p) -> QWidget* { return p.SizeEdit(); }},
    {"kr", Kind::kNumber, [](const SettingsPanel& p) -> QWidget* { return p.KrEdit(); }},
    {"zel", Kind::kNumber, [](const SettingsPanel& p) -> QWidget* { return p.ZelEdit(); }},
    {"gol", Kind::kNumber, [](const SettingsPanel& p) -> QWidget* { return p.GolEdit(); }},
    {"cizmk", Kind::kTruth, [](const SettingsPanel& p) -> QWidget* { return p.DriftKrRadio(); }},
    {"cizmz", Kind::kTruth, [](const SettingsPanel& p) -> QWidget* { return p.DriftZelRadio(); }},
    {"cizmg", Kind::kTruth, [](const SettingsPanel& p) -> QWidget* { return p.DriftGolRadio(); }},
    {"Cves", Kind::kTruth, [](const SettingsPanel& p) -> QWidget* { return p.FullScreenBox(); }},
};

QWidget* StoredPanelControls::Find(const std::string& control, Kind kind) const {
    for (const Entry& entry : kStored) {
        if (entry.kind == kind && control == entry.name) return entry.widget(*window_.Panel());
    }
    const char* const kindName = kind == Kind::kText ? "text" : kind == Kind::kNumber ? "number" : "truth";
    throw std::invalid_argument("No stored " + std::string(kindName) + " control named '" + control + "'");
}

// The text controls: the variant box and the size edit.
std::string StoredPanelControls::GetText(const std::string& control) {
    QWidget* widget = Find(control, Kind::kText);
    if (auto* box = qobject_cast<QComboBox*>(widget)) return box->currentText().toStdString();
    return static_cast<QLineEdit*>(widget)->text().toStdString();
}

void StoredPanelControls::SetText(const std::string& control, const std::string& text) {
    QWidget* widget = Find(control, Kind::kText);
    const QString value = QString::fromStdString(text);
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        box->setEditText(value);
    } else {
        static_cast<QLineEdit*>(widget)->setText(value);
    }
}

long double StoredPanelControls::GetNumber(const std::string& control) {
    return static_cast<CalcEdit*>(Find(control, Kind::kNumber))->Value();
}

void StoredPanelControls::SetNumber(const std::string& control, long double value) {
    window_.SetEditValue(static_cast<CalcEdit*>(Find(control, Kind::kNumber)), value);
}

bool StoredPanelControls::GetTruth(const std::string& control) {
    return static_cast<QAbstractButton*>(Find(control, Kind::kTruth))->isChecked();
}

void StoredPanelControls::SetTruth(const std::string& control, bool checked) {
    window_.SetChecked(static_cast<QAbstractButton*>(Find(control, Kind::kTruth)), checked);
}

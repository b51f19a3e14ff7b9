#include "StoredPanelControls.h"

#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "CalcEdit.h"
#include "MainWindow.h"
#include "SettingsPanel.h"
#include "StoredControlTable.h"

namespace zuv {

namespace {

struct Binding {
    const char* name;  // a row of zuv::kStoredControls
    QWidget* (*widget)(const SettingsPanel&);
};

// One widget a row: a setting added to the table gets its widget here.
const Binding kWidgets[] = {
    {"Cvar", [](const SettingsPanel& p) -> QWidget* { return p.VariantBox(); }},
    {"Eh", [](const SettingsPanel& p) -> QWidget* { return p.SizeEdit(); }},
    {"kr", [](const SettingsPanel& p) -> QWidget* { return p.KrEdit(); }},
    {"zel", [](const SettingsPanel& p) -> QWidget* { return p.ZelEdit(); }},
    {"gol", [](const SettingsPanel& p) -> QWidget* { return p.GolEdit(); }},
    {"cizmk", [](const SettingsPanel& p) -> QWidget* { return p.DriftKrRadio(); }},
    {"cizmz", [](const SettingsPanel& p) -> QWidget* { return p.DriftZelRadio(); }},
    {"cizmg", [](const SettingsPanel& p) -> QWidget* { return p.DriftGolRadio(); }},
    {"Cves", [](const SettingsPanel& p) -> QWidget* { return p.FullScreenBox(); }},
};

}  // namespace

QWidget* StoredPanelControls::WidgetOf(const SettingsPanel& panel, std::string_view control) {
    for (const Binding& binding : kWidgets)
        if (control == binding.name) return binding.widget(panel);
    return nullptr;
}

QWidget* StoredPanelControls::Find(const std::string& control, Kind kind) const {
    const auto KindOf = [](zuv::StoredKind stored) {
        switch (stored) {
            case zuv::StoredKind::kText:
            case zuv::StoredKind::kWholeNumber:
                return Kind::kText;
            case zuv::StoredKind::kNumber:
                return Kind::kNumber;
            case zuv::StoredKind::kTruth:
                return Kind::kTruth;
        }
        return Kind::kText;
    };
    for (const zuv::StoredControl& row : zuv::kStoredControls) {
        if (row.name != control || KindOf(row.kind) != kind) continue;
        if (QWidget* widget = WidgetOf(*window_.Panel(), control)) return widget;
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

}  // namespace zuv

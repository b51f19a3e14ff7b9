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

// One widget a row, found by what the row is: a setting added to the table gets its widget here.
QWidget* StoredPanelControls::WidgetOf(const SettingsPanel& panel, std::string_view control) {
    for (const StoredControl& row : kStoredControls) {
        if (row.name != control) continue;
        if (row.multiplier == &PanelMultipliers::kr) return panel.KrEdit();
        if (row.multiplier == &PanelMultipliers::zel) return panel.ZelEdit();
        if (row.multiplier == &PanelMultipliers::gol) return panel.GolEdit();
        switch (row.drift) {
            case DriftColour::kKr:
                return panel.DriftKrRadio();
            case DriftColour::kZel:
                return panel.DriftZelRadio();
            case DriftColour::kGol:
                return panel.DriftGolRadio();
            case DriftColour::kNone:
                break;
        }
        if (row.name == kVariantControl) return panel.VariantBox();
        if (row.name == kSizeControl) return panel.SizeEdit();
        if (row.name == kFullScreenControl) return panel.FullScreenBox();
    }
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

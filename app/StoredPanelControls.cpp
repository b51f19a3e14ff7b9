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

// A text as a line edit (the variant box's or the size edit) holds it once set: decoded from
// UTF-8 (a byte that is none becomes U+FFFD), cut at QLineEdit's default maxLength, so that a
// held value reads back as the widget's will, and a save tells the same texts unchanged.
std::string AsLineEditHoldsIt(const std::string& text) {
    constexpr int kDefaultMaxLength = 32767;
    return QString::fromStdString(text).left(kDefaultMaxLength).toStdString();
}

// Into the variant box's edit or the size edit, whichever the widget is.
void SetWidgetText(QWidget* widget, const QString& text) {
    if (auto* box = qobject_cast<QComboBox*>(widget))
        box->setEditText(text);
    else
        static_cast<QLineEdit*>(widget)->setText(text);
}

}  // namespace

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

bool StoredPanelControls::Held() const { return window_.Panel() == nullptr; }

void StoredPanelControls::Fill(SettingsPanel& panel) {
    zuv::PanelValues& values = values_;
    for (const zuv::StoredControl& row : zuv::kStoredControls) {
        const std::string name(row.name);
        QWidget* widget = WidgetOf(panel, row.name);
        switch (row.kind) {
            case zuv::StoredKind::kText:
            case zuv::StoredKind::kWholeNumber:
                SetWidgetText(widget, QString::fromStdString(values.GetText(name)));
                break;
            case zuv::StoredKind::kNumber:
                static_cast<CalcEdit*>(widget)->SetValue(values.GetNumber(name));
                break;
            case zuv::StoredKind::kTruth:
                // A radio of the group is unchecked by checking another; none checked leaves
                // "Не изменять цвета" as it was built, checked.
                if (values.GetTruth(name)) static_cast<QAbstractButton*>(widget)->setChecked(true);
                break;
        }
    }
}

// The text controls: the variant box and the size edit.
std::string StoredPanelControls::GetText(const std::string& control) {
    if (Held()) return values_.GetText(control);
    QWidget* widget = Find(control, Kind::kText);
    if (auto* box = qobject_cast<QComboBox*>(widget)) return box->currentText().toStdString();
    return static_cast<QLineEdit*>(widget)->text().toStdString();
}

void StoredPanelControls::SetText(const std::string& control, const std::string& text) {
    if (Held()) return values_.SetText(control, AsLineEditHoldsIt(text));
    SetWidgetText(Find(control, Kind::kText), QString::fromStdString(text));
}

long double StoredPanelControls::GetNumber(const std::string& control) {
    if (Held()) return values_.GetNumber(control);
    return static_cast<CalcEdit*>(Find(control, Kind::kNumber))->Value();
}

void StoredPanelControls::SetNumber(const std::string& control, long double value) {
    if (Held()) return values_.SetNumber(control, value);
    window_.SetEditValue(static_cast<CalcEdit*>(Find(control, Kind::kNumber)), value);
}

bool StoredPanelControls::GetTruth(const std::string& control) {
    if (Held()) return values_.GetTruth(control);
    return static_cast<QAbstractButton*>(Find(control, Kind::kTruth))->isChecked();
}

void StoredPanelControls::SetTruth(const std::string& control, bool checked) {
    if (Held()) return values_.SetTruth(control, checked);
    window_.SetChecked(static_cast<QAbstractButton*>(Find(control, Kind::kTruth)), checked);
}

}  // namespace zuv

/*
 * Finds the widget for a stored control's name by comparing strings and reads or sets it. Numbers
 * and truths are set through the form's SetEditValue and SetChecked, texts directly on the widget.
 * A name not listed for the kind asked for throws std::invalid_argument.
 */
#include "FormControls.h"

#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "CalcEdit.h"
#include "TForm1.h"

namespace {
// Being noreturn, it can end the lookups that return a value without a return statement after it.
[[noreturn]] void Unknown(const std::string& control, const char* kind) {
    throw std::invalid_argument("No stored " + std::string(kind) + " control named '" + control + "'");
}
}  // namespace

std::string FormControls::GetText(const std::string& control) {
    if (control == "Cvar") return form_.Cvar->currentText().toStdString();
    if (control == "Eh") return form_.Eh->text().toStdString();
    Unknown(control, "text");
}

void FormControls::SetText(const std::string& control, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (control == "Cvar") {
        // Replaces the text in the combo box's edit field; the text need not be one of the list's
        // items.
        form_.Cvar->setEditText(value);
    } else if (control == "Eh") {
        form_.Eh->setText(value);
    } else {
        Unknown(control, "text");
    }
}

// Edit throws for an unknown name instead of returning null, so its result is used without a
// check.
long double FormControls::GetNumber(const std::string& control) { return Edit(control)->Value(); }

void FormControls::SetNumber(const std::string& control, long double value) {
    form_.SetEditValue(Edit(control), value);
}

bool FormControls::GetTruth(const std::string& control) { return Box(control)->isChecked(); }

void FormControls::SetTruth(const std::string& control, bool checked) {
    form_.SetChecked(Box(control), checked);
}

CalcEdit* FormControls::Edit(const std::string& control) const {
    if (control == "kr") return form_.kr;
    if (control == "zel") return form_.zel;
    if (control == "gol") return form_.gol;
    Unknown(control, "number");
}

// The common base class lets one lookup serve all four buttons.
QAbstractButton* FormControls::Box(const std::string& control) const {
    if (control == "cizmg") return form_.cizmg;
    if (control == "cizmk") return form_.cizmk;
    if (control == "cizmz") return form_.cizmz;
    if (control == "Cves") return form_.Cves;
    Unknown(control, "truth");
}

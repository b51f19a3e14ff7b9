#pragma once

#include <string>

#include "StoredControls.h"

class QAbstractButton;
class CalcEdit;
class TForm1;

// Binds the settings store to the form's widgets by the controls' names. Every setter goes
// through the control's ordinary path, so the control's handlers run exactly where a value
// changes, and a failure inside one comes back out of the setter.
class FormControls : public zuv::StoredControls {
public:
    explicit FormControls(TForm1& form) : form_(form) {}

    std::string GetText(const std::string& control) override;
    void SetText(const std::string& control, const std::string& text) override;
    long double GetNumber(const std::string& control) override;
    void SetNumber(const std::string& control, long double value) override;
    bool GetTruth(const std::string& control) override;
    void SetTruth(const std::string& control, bool checked) override;

private:
    CalcEdit* Edit(const std::string& control) const;
    QAbstractButton* Box(const std::string& control) const;

    TForm1& form_;
};

#pragma once

#include <string>

#include "StoredControls.h"

class QWidget;
class MainWindow;

// Binds the settings store to the panel's controls. One table names each control as the
// settings file does ("Cvar", "kr", "cizmk", ...) and says which widget it is. Every setter goes
// through the control's ordinary path, so the control's handlers run exactly where a value
// changes, and a failure inside one comes back out of the setter.
class StoredPanelControls : public zuv::StoredControls {
public:
    explicit StoredPanelControls(MainWindow& window) : window_(window) {}

    std::string GetText(const std::string& control) override;
    void SetText(const std::string& control, const std::string& text) override;
    long double GetNumber(const std::string& control) override;
    void SetNumber(const std::string& control, long double value) override;
    bool GetTruth(const std::string& control) override;
    void SetTruth(const std::string& control, bool checked) override;

private:
    enum class Kind { kText, kNumber, kTruth };
    struct Entry;
    static const Entry kStored[];

    // The widget the table gives for a control of that kind; std::invalid_argument for none.
    QWidget* Find(const std::string& control, Kind kind) const;

    MainWindow& window_;
};

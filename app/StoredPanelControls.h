#pragma once

#include <string>
#include <string_view>

#include "StoredControls.h"

class QWidget;

namespace zuv {

class MainWindow;
class SettingsPanel;

// Binds the settings store to the panel's controls: each row of zuv::kStoredControls to its
// widget, by the row's name; the row's kind says which setter may reach it. Every setter goes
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

    // The widget of that row; nullptr for a name without one.
    static QWidget* WidgetOf(const SettingsPanel& panel, std::string_view control);

private:
    enum class Kind { kText, kNumber, kTruth };

    // The widget of a stored control of that kind; std::invalid_argument for none.
    QWidget* Find(const std::string& control, Kind kind) const;

    MainWindow& window_;
};

}  // namespace zuv

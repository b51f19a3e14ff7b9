#pragma once

#include <string>
#include <string_view>

#include "PanelValues.h"
#include "StoredControls.h"

class QWidget;

namespace zuv {

class MainWindow;
class SettingsPanel;

// Binds the settings store to the panel's controls: each row of zuv::kStoredControls to its
// widget, by the row's name; the row's kind says which setter may reach it. Every setter goes
// through the control's ordinary path, so the control's handlers run exactly where a value
// changes, and a failure inside one comes back out of the setter.
//
// The panel is built after the window's first frame (its text is what first needs the fonts).
// Until then the values are held without widgets, in zuv::PanelValues, with the panel's own
// rules (the drift radios' group, the edits' two decimals), and the window works from them;
// Fill then hands them to the panel's controls, and from there on the widgets hold them.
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

    // The values held until the panel is built.
    const zuv::PanelValues& Values() const { return values_; }
    // Gives each of the panel's stored controls its held value by the widget's own setter;
    // the window connects its handlers afterwards, having acted on these values already.
    void Fill(SettingsPanel& panel);

private:
    enum class Kind { kText, kNumber, kTruth };

    // The widget of a stored control of that kind; std::invalid_argument for none.
    QWidget* Find(const std::string& control, Kind kind) const;

    // Whether the values are still held here: no panel yet.
    bool Held() const;

    MainWindow& window_;
    zuv::PanelValues values_;
};

}  // namespace zuv

#include "StoredPanel.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "FormStorage.h"
#include "StoredControls.h"

namespace zuv {

namespace {

// The edit's fixed notation gives way to exponent notation past this many characters, and
// that one reads back as the same value.
constexpr std::size_t kMaxFixedLength = 20;
constexpr int kDecimals = 2;

// The panel's controls without their widgets.
class PanelControls : public StoredControls {
public:
    explicit PanelControls(StoredPanel& panel) : panel_(panel) {}

    std::string GetText(const std::string& control) override {
        if (control == "Cvar") return panel_.variant;
        throw std::invalid_argument(control);
    }
    void SetText(const std::string& control, const std::string& text) override {
        if (control != "Cvar") throw std::invalid_argument(control);
        panel_.variant = text;
    }
    long double GetNumber(const std::string& control) override { return Edit(control); }
    void SetNumber(const std::string& control, long double value) override {
        Edit(control) = ShownMultiplier(value);
    }
    bool GetTruth(const std::string& control) override { return Radio(control).checked; }
    void SetTruth(const std::string& control, bool checked) override {
        const RadioRef radio = Radio(control);
        if (!checked || radio.checked) return;  // an exclusive button is not unchecked alone
        panel_.driftKr = panel_.driftZel = panel_.driftGol = false;
        radio.checked = true;
        // Checking a drift for a multiplier of 0 makes that multiplier 10.
        if (radio.multiplier == 0) radio.multiplier = 10;
    }

private:
    struct RadioRef {
        bool& checked;
        long double& multiplier;
    };

    long double& Edit(const std::string& control) {
        if (control == "kr") return panel_.kr;
        if (control == "zel") return panel_.zel;
        if (control == "gol") return panel_.gol;
        throw std::invalid_argument(control);
    }
    RadioRef Radio(const std::string& control) {
        if (control == "cizmk") return {panel_.driftKr, panel_.kr};
        if (control == "cizmz") return {panel_.driftZel, panel_.zel};
        if (control == "cizmg") return {panel_.driftGol, panel_.gol};
        throw std::invalid_argument(control);
    }

    StoredPanel& panel_;
};

}  // namespace

long double ShownMultiplier(long double value) {
    if (std::isnan(value)) return 0;
    if (std::isinf(value)) return value;
    std::array<char, 64> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, kDecimals);
    if (written.ec != std::errc() || static_cast<std::size_t>(written.ptr - buffer.data()) > kMaxFixedLength) {
        return value;
    }
    long double shown = 0;
    std::from_chars(buffer.data(), written.ptr, shown);
    return shown == 0 ? 0 : shown;  // "-0.00" shows as 0
}

StoredPanel ReadStoredPanel(const std::string& path) {
    StoredPanel panel;
    PanelControls controls(panel);
    FormStorage storage(controls);
    storage.IniFileName = path;
    storage.RestoreSettings();
    return panel;
}

}  // namespace zuv

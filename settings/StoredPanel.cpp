#include "StoredPanel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "AsciiText.h"
#include "SettingsStore.h"
#include "IniFile.h"
#include "StoredControls.h"
#include "ValueText.h"

namespace zuv {

namespace {

// The panel's controls without their widgets; remembers which ones the store set, since the
// store drops a value that does not convert without a word.
class PanelControls : public StoredControls {
public:
    explicit PanelControls(StoredPanel& panel) : panel_(panel) {}

    std::string GetText(const std::string& control) override { return Text(control); }
    void SetText(const std::string& control, const std::string& text) override {
        Text(control) = text;
        set_.push_back(control);
    }
    long double GetNumber(const std::string& control) override { return Edit(control); }
    void SetNumber(const std::string& control, long double value) override {
        Edit(control) = ShownMultiplier(value);
        set_.push_back(control);
    }
    bool GetTruth(const std::string& control) override { return panel_.drift == Drift(control); }
    void SetTruth(const std::string& control, bool checked) override {
        const DriftColour drift = Drift(control);
        set_.push_back(control);
        // An exclusive button is unchecked only by checking another, and only a change runs
        // its click.
        if (!checked || panel_.drift == drift) return;
        panel_.drift = drift;
        long double& value = Edit(drift == DriftColour::kKr ? "kr" : drift == DriftColour::kZel ? "zel" : "gol");
        value = MultiplierForDrift(value);
    }

    bool WasSet(const std::string& control) const {
        return std::find(set_.begin(), set_.end(), control) != set_.end();
    }
    const std::string& SizeText() const { return sizeText_; }

private:
    std::string& Text(const std::string& control) {
        if (control == "Cvar") return panel_.variant;
        if (control == "Eh") return sizeText_;
        throw std::invalid_argument(control);
    }
    long double& Edit(const std::string& control) {
        if (control == "kr") return panel_.kr;
        if (control == "zel") return panel_.zel;
        if (control == "gol") return panel_.gol;
        throw std::invalid_argument(control);
    }
    static DriftColour Drift(const std::string& control) {
        if (control == "cizmk") return DriftColour::kKr;
        if (control == "cizmz") return DriftColour::kZel;
        if (control == "cizmg") return DriftColour::kGol;
        throw std::invalid_argument(control);  // "Cves", full screen, means nothing here
    }

    StoredPanel& panel_;
    std::string sizeText_ = std::to_string(StoredPanel::kStartSide);
    std::vector<std::string> set_;
};

}  // namespace

long double ShownMultiplier(long double value) {
    if (std::isnan(value)) return 0;
    std::array<char, 64> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, kMultiplierDecimals);
    // Too long for the buffer: far past the last fraction bit, so shown in full.
    if (written.ec != std::errc()) return value;
    long double shown = value;
    std::from_chars(buffer.data(), written.ptr, shown);
    return shown == 0 ? 0 : shown;  // "-0.00" shows as 0
}

StoredPanel ReadStoredPanel(const std::string& path) {
    StoredPanel panel;
    if (path.empty()) return panel;
    PanelControls controls(panel);
    SettingsStore storage(controls);
    storage.FilePath = path;
    storage.RestoreSettings();
    panel.readError = storage.LastReadError();
    if (!panel.readError.empty()) return panel;  // the store left every value as it was
    const IniFile ini = IniFile::Load(path);
    panel.found = ini.Existed();

    for (const std::string& prop : storage.StoredProperties) {
        const std::string control = prop.substr(0, prop.find('.'));
        const std::string key = control + "_" + prop.substr(prop.find('.') + 1);
        const auto text = ini.Read(storage.Section, key);
        if (text && control != "Cves" && !controls.WasSet(control)) {
            panel.warnings.push_back(path + ": " + key + " '" + *text + "' ignored: not a value the window takes");
        }
    }
    // The window takes any whole number as its side, within its bounds.
    if (const std::optional<int> side = ValueText::ParseInteger(Trim(controls.SizeText()))) {
        panel.side = std::clamp(*side, StoredPanel::kMinSide, StoredPanel::kMaxSide);
    } else {
        panel.warnings.push_back(path + ": Eh_Text '" + controls.SizeText() + "' ignored: not a whole number");
    }
    return panel;
}

}  // namespace zuv

#include "StoredPanel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "AsciiText.h"
#include "SettingsStore.h"
#include "IniFile.h"
#include "StoredControlTable.h"
#include "StoredControls.h"
#include "ValueText.h"

namespace zuv {

namespace {

// The panel's controls without their widgets, one value a row of kStoredControls, with the
// panel's own behaviour: the drift radios are one group, and choosing one for a multiplier of
// 0 raises it to 10. Remembers which ones the store set, since the store drops a value that
// does not convert without a word.
class PanelControls : public StoredControls {
public:
    PanelControls() {
        for (const StoredControl& row : kStoredControls) {
            if (row.kind == StoredKind::kNumber)
                numbers_[std::string(row.name)] = row.number;
            else if (row.kind == StoredKind::kTruth)
                truths_[std::string(row.name)] = row.truth;
            else
                texts_[std::string(row.name)] = row.StartText();
        }
    }

    std::string GetText(const std::string& control) override { return Find(texts_, control); }
    void SetText(const std::string& control, const std::string& text) override {
        Find(texts_, control) = text;
        set_.insert(control);
    }
    long double GetNumber(const std::string& control) override { return Find(numbers_, control); }
    void SetNumber(const std::string& control, long double value) override {
        Find(numbers_, control) = ShownMultiplier(value);
        set_.insert(control);
    }
    bool GetTruth(const std::string& control) override { return Find(truths_, control); }
    void SetTruth(const std::string& control, bool checked) override {
        bool& truth = Find(truths_, control);
        set_.insert(control);
        const DriftColour drift = StoredControlNamed(control).drift;
        if (drift == DriftColour::kNone) {
            truth = checked;
            return;
        }
        // An exclusive button is unchecked only by checking another, and only a change runs
        // its click.
        if (!checked || truth) return;
        for (const StoredControl& row : kStoredControls)
            if (row.drift != DriftColour::kNone) truths_[std::string(row.name)] = false;
        truth = true;
        PanelMultipliers chosen = WithDriftChosen(drift, Multipliers());
        for (const StoredControl& row : kStoredControls)
            if (row.multiplier != nullptr) numbers_[std::string(row.name)] = chosen.*row.multiplier;
    }

    bool WasSet(std::string_view control) const { return set_.contains(std::string(control)); }
    const std::string& Text(std::string_view control) const { return texts_.at(std::string(control)); }

    PanelMultipliers Multipliers() const {
        PanelMultipliers panel;
        for (const StoredControl& row : kStoredControls)
            if (row.multiplier != nullptr) panel.*row.multiplier = numbers_.at(std::string(row.name));
        return panel;
    }
    DriftColour Drift() const {
        for (const StoredControl& row : kStoredControls)
            if (row.drift != DriftColour::kNone && truths_.at(std::string(row.name))) return row.drift;
        return DriftColour::kNone;
    }

private:
    template <typename Map>
    static typename Map::mapped_type& Find(Map& map, const std::string& control) {
        const auto it = map.find(control);
        if (it == map.end()) throw std::invalid_argument(control);
        return it->second;
    }

    std::map<std::string, std::string> texts_;
    std::map<std::string, long double> numbers_;
    std::map<std::string, bool> truths_;
    std::set<std::string> set_;
};

}  // namespace

// By hand rather than std::regex: the pattern is small, and the edit asks on every keystroke.
bool IsTypableMultiplier(std::string_view text, std::string_view decimalSeparator) {
    std::size_t at = 0;
    int length = 0;  // in characters, the separator one
    const auto take = [&](auto accepts) {
        if (at == text.size() || !accepts(text[at])) return false;
        ++at, ++length;
        return true;
    };
    const auto sign = [](char c) { return c == '+' || c == '-'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    take(sign);
    while (take(digit)) {}
    if (!decimalSeparator.empty() && text.substr(at).starts_with(decimalSeparator)) {
        at += decimalSeparator.size(), ++length;
        for (int decimal = 0; decimal < kMultiplierDecimals && take(digit); ++decimal) {}
    }
    if (take([](char c) { return c == 'e' || c == 'E'; })) {
        take(sign);
        while (take(digit)) {}
    }
    return at == text.size() && length <= kMultiplierTextLength;
}

long double ShownMultiplier(long double value) {
    if (std::isnan(value)) return 0;
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                       kMultiplierDecimals);
    // Too long for the buffer: far past the last fraction bit, so shown in full.
    if (written.ec != std::errc()) return value;
    long double shown = value;
    std::from_chars(buffer.data(), written.ptr, shown);
    return shown == 0 ? 0 : shown;  // "-0.00" shows as 0
}

StoredPanel ReadStoredPanel(const std::string& path) {
    StoredPanel panel;
    if (path.empty()) return panel;
    PanelControls controls;
    SettingsStore storage(controls);
    storage.filePath = path;
    // The numbers as the window reads them: the tools run in the "C" locale, the window in the user's.
    storage.decimalSeparator = ValueText::UserDecimalSeparator();
    storage.RestoreSettings();
    panel.readError = storage.LastReadError();
    if (!panel.readError.empty()) return panel;  // the store left every value as it was
    const IniFile ini = IniFile::Load(path);
    panel.found = ini.Existed();

    for (const StoredControl& row : kStoredControls) {
        const auto text = ini.Read(storage.section, row.Key());
        if (text && row.picture && !controls.WasSet(row.name)) {
            panel.warnings.push_back(path + ": " + row.Key() + " '" + *text +
                                     "' ignored: not a value the window takes");
        }
    }
    panel.variant = controls.Text(kVariantControl);
    const PanelMultipliers multipliers = controls.Multipliers();
    panel.kr = multipliers.kr;
    panel.zel = multipliers.zel;
    panel.gol = multipliers.gol;
    panel.drift = controls.Drift();
    // The window takes any whole number as its side, within its bounds.
    const StoredControl& size = StoredControlNamed(kSizeControl);
    const std::string& sizeText = controls.Text(kSizeControl);
    if (const std::optional<int> side = ValueText::ParseInteger(Trim(sizeText))) {
        panel.side = std::clamp(*side, size.low, size.high);
    } else {
        panel.warnings.push_back(path + ": " + size.Key() + " '" + sizeText + "' ignored: not a whole number");
    }
    return panel;
}

}  // namespace zuv

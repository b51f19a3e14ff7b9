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
#include "PanelValues.h"
#include "StoredControlTable.h"
#include "StoredControls.h"
#include "ValueText.h"

namespace zuv {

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
    PanelValues controls;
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

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ColourDrift.h"
#include "StoredControlTable.h"

namespace zuv {

// The panel's picture settings as the program shows them after reading the settings file at its
// start: for the front ends without the panel (zuv-render --settings, the screensaver) that want
// the user's own choices. Same store, same keys and same value rules as the program:
// - a key absent keeps the panel's start-up value; a value the panel would not take keeps it too
//   and adds a warning naming the file, the key and the value;
// - a multiplier is what its edit would show, at most two decimals (2.999 shows and reads as 3);
// - the size is the window's side, any whole number the window takes, brought within
//   kMinSide..kMaxSide;
// - the three "Изменять" radio buttons and "Не изменять цвета" are one group: a stored True
//   checks that button and unchecks the others, a stored False cannot uncheck one, so of
//   several True the last one read wins (cizmg, then cizmk, then cizmz); checking one for a
//   multiplier of 0 makes that multiplier 10 (MultiplierForDrift).
struct StoredPanel {
    // The window's sides, as the size row of kStoredControls gives them.
    static constexpr std::int32_t kMinSide = StoredControlNamed(kSizeControl).low;
    static constexpr std::int32_t kMaxSide = StoredControlNamed(kSizeControl).high;
    static constexpr std::int32_t kStartSide = StoredControlNamed(kSizeControl).start;
    static constexpr std::int32_t kSideStep = StoredControlNamed(kSizeControl).step;  // "+" and "-"

    std::string variant = StoredControlNamed(kVariantControl).StartText();
    long double kr = StartMultipliers().kr;
    long double zel = StartMultipliers().zel;
    long double gol = StartMultipliers().gol;
    std::int32_t side = kStartSide;
    DriftColour drift = DriftColour::kNone;
    std::vector<std::string> warnings;
    bool found = false;  // the file exists
    // Why the file could not be read whole (it names the file), which leaves the start-up
    // values; empty when it was read or is absent.
    std::string readError;
};

// Reads `path`; an empty path and an absent file give the start-up values.
StoredPanel ReadStoredPanel(const std::string& path);

// The decimals a multiplier's edit shows.
inline constexpr int kMultiplierDecimals = 2;

// The longest text a multiplier's edit holds.
inline constexpr int kMultiplierTextLength = 64;

// Whether a text may stand in a multiplier's edit after a keystroke: a number or the start of
// one (a sign, digits, `decimalSeparator` with at most kMultiplierDecimals digits after it, an
// exponent), at most kMultiplierTextLength characters with the separator counted as one. UTF-8.
bool IsTypableMultiplier(std::string_view text, std::string_view decimalSeparator);

// The value a multiplier's edit holds once given `value`: what it shows, at most two decimals,
// read back ("-0.004" shows as 0). NaN shows as 0; a value too long for the edit's fixed
// notation shows in exponent notation, which reads back as the same value.
long double ShownMultiplier(long double value);

}  // namespace zuv

#pragma once

#include <string>

namespace zuv {

// The panel's picture settings as the program would show them after reading the settings file
// at its start: for a front end without the panel (the screensaver) that wants the user's own
// choices. Same reader, same keys and same value rules as the program:
// - a key absent, or a value that does not convert, keeps the panel's start-up value;
// - a multiplier is what its edit would show, at most two decimals (2.999 shows and reads as 3);
// - the three "Изменять" radio buttons and "Не изменять цвета" are one group: a stored True
//   checks that button and unchecks the others, a stored False cannot uncheck one, so of
//   several True the last one read wins (cizmg, then cizmk, then cizmz).
struct StoredPanel {
    std::string variant = "1";
    long double kr = 0;
    long double zel = 1;
    long double gol = 250;
    bool driftKr = false;
    bool driftZel = false;
    bool driftGol = false;
};

// Reads `path`; an empty path, an absent file and a file that cannot be read whole give the
// start-up values.
StoredPanel ReadStoredPanel(const std::string& path);

// The value a multiplier's edit shows for `value`, read back as a number.
long double ShownMultiplier(long double value);

}  // namespace zuv

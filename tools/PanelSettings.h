#pragma once

#include <string>
#include <vector>

#include "RenderOptions.h"

namespace zuv {

// The window's own settings for an export: the variant, the three multipliers, the size (the
// window is a square of Eh_Text) and the drift radio button, read from a mirtolan.ini by the
// program's settings store, so the same reader and the same value rules apply. A value the
// window would not take (no number, no whole size) leaves the window's value and adds a warning
// naming its key. Choosing a drift for a 0 multiplier makes it 10, as the radio button does.
struct PanelSettings {
    // The window's largest side; a larger saved size opens at this one.
    static constexpr std::int32_t kMaxWindowSide = 8192;

    std::string variant = "1";
    long double kr = 0.0L;
    long double zel = 1.0L;
    long double gol = 250.0L;
    std::int32_t side = RenderOptions::kDefaultSide;
    DriftColour drift = DriftColour::kNone;
    std::vector<std::string> warnings;

    // path empty: the file the program itself uses, found from this executable's folder (the
    // program is installed beside it). A file named but absent, or unreadable, throws
    // std::runtime_error naming it; the program's own file absent gives the window's defaults.
    static PanelSettings Read(const std::string& path);

    // Into options, except what the command line gave.
    void ApplyTo(RenderOptions& options) const;
};

}  // namespace zuv

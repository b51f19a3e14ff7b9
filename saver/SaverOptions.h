#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AnimationSequence.h"
#include "ColourDrift.h"

namespace zuv {

// zuv-saver's command line, in the screensaver hacks' manner: one dash or two ("-root" and
// "--root"), a value as the next argument. Parse throws UsageError with the one line to show.
//
// The picture options left unset fall back to the user's settings file; the window, when none
// is named, comes from XSCREENSAVER_WINDOW, else a window of the saver's own.
struct SaverOptions {
    enum class Target : std::uint8_t { kDefault, kOwnWindow, kRoot, kWindowId };

    static constexpr long kDefaultDelay = AnimationSequence::kFrameIntervalMs * 1000L;  // microseconds
    static constexpr long kMaxDelay = 10'000'000;  // ten seconds a frame is slow enough
    static constexpr long long kMaxFrames = 1LL << 40;

    bool help = false;
    bool version = false;
    Target target = Target::kDefault;
    std::uint32_t windowId = 0;
    std::string display;  // empty: DISPLAY
    long delay = kDefaultDelay;
    bool fps = false;
    bool noShm = false;                   // plain PutImage, as over a remote display
    std::optional<long long> frames;      // draw this many frames, then keep the last one shown
    std::optional<std::string> settings;  // the settings file to read instead of the user's

    std::optional<std::string> variant;
    std::optional<long double> kr;
    std::optional<long double> zel;
    std::optional<long double> gol;
    std::optional<DriftColour> drift;

    static SaverOptions Parse(const std::vector<std::string>& args);
    static std::string Usage();

    // A window id as X clients write it: decimal, or hexadecimal after "0x"; nullopt otherwise
    // (and for 0, which names no window).
    static std::optional<std::uint32_t> ParseWindowId(const std::string& text);
};

}  // namespace zuv

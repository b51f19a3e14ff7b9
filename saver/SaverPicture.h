#pragma once

#include <string>

#include "ColourDrift.h"
#include "ColourShares.h"
#include "SaverOptions.h"
#include "StoredPanel.h"

namespace zuv {

// What the saver draws: each picture option as given on the command line, else as the user's
// settings file has it (the program's start-up values without one).
struct SaverPicture {
    std::string variant;
    PanelMultipliers panel;
    DriftColour drift = DriftColour::kNone;

    // Choosing a drift for a multiplier of 0 makes that multiplier 10, as on the panel.
    static SaverPicture Resolve(const SaverOptions& options, const StoredPanel& stored);

    // The file Resolve's `stored` comes from: -settings, else the one the installed program uses.
    static std::string SettingsFile(const SaverOptions& options);
};

}  // namespace zuv

/*
 * Settles what to draw by taking picture options one at a time, from the command line if given
 * there and from the stored panel otherwise, and names the file that panel is read from.
 */
#include "SaverPicture.h"

#include "SettingsFilePath.h"

namespace zuv {

SaverPicture SaverPicture::Resolve(const SaverOptions& options, const StoredPanel& stored) {
    SaverPicture picture;
    picture.variant = options.variant.value_or(stored.variant);
    picture.panel.kr = options.kr.value_or(stored.kr);
    picture.panel.zel = options.zel.value_or(stored.zel);
    picture.panel.gol = options.gol.value_or(stored.gol);
    picture.drift = options.drift.value_or(stored.drift);
    // Comes last because it needs the merged values: a drift from the command line may meet a
    // multiplier of 0 from the file.
    picture.panel = WithDriftChosen(picture.drift, picture.panel);
    return picture;
}

std::string SaverPicture::SettingsFile(const SaverOptions& options) {
    if (options.settings) return *options.settings;
    // The installed program, found from where this hack is installed.
    return ProgramSettingsFile(ZUV_PROGRAM_FROM_HACK);
}

}  // namespace zuv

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
    PanelMultipliers& panel = picture.panel;
    if (picture.drift == DriftColour::kKr) panel.kr = MultiplierForDrift(panel.kr);
    if (picture.drift == DriftColour::kZel) panel.zel = MultiplierForDrift(panel.zel);
    if (picture.drift == DriftColour::kGol) panel.gol = MultiplierForDrift(panel.gol);
    return picture;
}

std::string SaverPicture::SettingsFile(const SaverOptions& options) {
    if (options.settings) return *options.settings;
    // The installed program, found from where this hack is installed.
    return ProgramSettingsFile(ZUV_PROGRAM_FROM_HACK);
}

}  // namespace zuv

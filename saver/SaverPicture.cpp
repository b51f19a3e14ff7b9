#include "SaverPicture.h"

#include <filesystem>

#include "SettingsFilePath.h"

namespace zuv {

namespace {

DriftColour StoredDrift(const StoredPanel& stored) {
    if (stored.driftKr) return DriftColour::kKr;
    if (stored.driftZel) return DriftColour::kZel;
    if (stored.driftGol) return DriftColour::kGol;
    return DriftColour::kNone;
}

// The installed program, found from where this hack is installed, so a package installed
// under any prefix finds its own program.
std::string ProgramPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ZUV_PROGRAM_FROM_HACK;
    return (self.parent_path() / ZUV_PROGRAM_FROM_HACK).lexically_normal().string();
}

}  // namespace

SaverPicture SaverPicture::Resolve(const SaverOptions& options, const StoredPanel& stored) {
    SaverPicture picture;
    picture.variant = options.variant.value_or(stored.variant);
    picture.panel.kr = options.kr.value_or(stored.kr);
    picture.panel.zel = options.zel.value_or(stored.zel);
    picture.panel.gol = options.gol.value_or(stored.gol);
    picture.drift = options.drift.value_or(StoredDrift(stored));
    PanelMultipliers& panel = picture.panel;
    if (picture.drift == DriftColour::kKr) panel.kr = MultiplierForDrift(panel.kr);
    if (picture.drift == DriftColour::kZel) panel.zel = MultiplierForDrift(panel.zel);
    if (picture.drift == DriftColour::kGol) panel.gol = MultiplierForDrift(panel.gol);
    return picture;
}

std::string SaverPicture::SettingsFile(const SaverOptions& options) {
    if (options.settings) return *options.settings;
    return ChooseSettingsFile(ProgramPath());
}

}  // namespace zuv

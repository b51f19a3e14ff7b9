#include "SaverPicture.h"

#include <filesystem>

#include "SettingsFilePath.h"

namespace zuv {

namespace {

constexpr long double kDriftReplacesZero = 10;

SaverOptions::Drift StoredDrift(const StoredPanel& stored) {
    if (stored.driftKr) return SaverOptions::Drift::kKr;
    if (stored.driftZel) return SaverOptions::Drift::kZel;
    if (stored.driftGol) return SaverOptions::Drift::kGol;
    return SaverOptions::Drift::kNone;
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
    picture.kr = options.kr.value_or(stored.kr);
    picture.zel = options.zel.value_or(stored.zel);
    picture.gol = options.gol.value_or(stored.gol);
    picture.drift = options.drift.value_or(StoredDrift(stored));
    long double* const drifting[] = {nullptr, &picture.kr, &picture.zel, &picture.gol};
    long double* const multiplier = drifting[static_cast<int>(picture.drift)];
    if (multiplier && *multiplier == 0) *multiplier = kDriftReplacesZero;
    return picture;
}

std::string SaverPicture::SettingsFile(const SaverOptions& options) {
    if (options.settings) return *options.settings;
    return ChooseSettingsFile(ProgramPath());
}

}  // namespace zuv

#pragma once

#include <string>

namespace zuv {

// "mirtolan.ini" in the folder that holds the program's executable: "/usr/bin/zuv" gives
// "/usr/bin/mirtolan.ini", "/zuv" gives "/mirtolan.ini". A path without any "/" names a program
// in the current folder, so the result is then the bare file name.
std::string SettingsFilePath(const std::string& executablePath);

}  // namespace zuv

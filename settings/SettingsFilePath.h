#pragma once

#include <string>

namespace zuv {

// "mirtolan.ini" in the folder that holds the program's executable: "/usr/bin/zuv" gives
// "/usr/bin/mirtolan.ini", "/zuv" gives "/mirtolan.ini". A path without any "/" names a program
// in the current folder, so the result is then the bare file name.
std::string SettingsFilePath(const std::string& executablePath);

// The per-user file, "<xdgConfigHome>/zuv/mirtolan.ini", or "<home>/.config/zuv/mirtolan.ini"
// when xdgConfigHome is empty or relative (the XDG base directory rule). Empty when home is
// needed and is empty or relative too.
std::string UserSettingsFilePath(const std::string& xdgConfigHome, const std::string& home);

// Whether the program lies in a system or installation prefix rather than in a folder of the
// user's own: in /usr, /opt, /bin, /sbin or /snap (at any depth), or in the "bin" folder of a
// prefix, which is ~/.local/bin or a "bin" beside a "share" folder (as an install makes). Looks
// at the filesystem for that "share" only.
bool IsInstalledProgram(const std::string& executablePath);

// The file the program reads and writes. For an installed program (IsInstalledProgram) the
// per-user file, whoever runs it, root too: settings are the user's, and a package's folders are
// the package's. For a copy the user unpacked or built in a folder of their own, beside the
// program when a file of that name is there already or the folder may be written by this process,
// so such a copy keeps its file next to it; otherwise the per-user file. Beside the
// program all the same when there is no home to put it in, so the save then reports the usual
// error. The environment comes as values.
std::string ChooseSettingsFile(const std::string& executablePath, const std::string& xdgConfigHome,
                               const std::string& home);

// For an installed program, a "mirtolan.ini" beside it, when a regular file is there
// (~/.local/bin/mirtolan.ini, kept by a copy that ran from its own folder before it was moved
// there); empty otherwise. Read while the per-user file does not exist yet, so those settings
// are not lost: the first save carries them over (SettingsStore::fallbackFilePath). Never written.
std::string FileBesideInstalledProgram(const std::string& executablePath);

// The same, with XDG_CONFIG_HOME and HOME from the environment (the password database's home
// when HOME is unset or relative).
std::string ChooseSettingsFile(const std::string& executablePath);

// For the front ends without a window: the file of the program at `programFromHere`, a path
// relative to the folder of the running executable ("zuv" when installed beside it,
// "../../bin/zuv" from XScreenSaver's folder of hacks), so a package under any prefix finds
// its own program's file. Taken as relative to the current folder when the executable cannot
// be found (/proc not mounted).
std::string ProgramSettingsFile(const std::string& programFromHere);

// Where a save that rewrites `settingsFile` in place (its folder refuses a new file) keeps the
// old content until the new one is whole: "<per-user folder>/mirtolan.ini.kept-<16 hex digits>",
// the digits a hash of the path, so copies of the program in different folders keep theirs
// apart. Empty when there is no per-user folder, or `settingsFile` is the per-user file.
std::string KeptCopyFile(const std::string& settingsFile);

// Run before a save: when `settingsFile` is in the per-user folder of this environment, makes its
// folder and any missing parents, mode 0700. Any other path is left alone: a folder beside the
// program is never made, and a missing one fails the save. Failures are not reported here: the
// save's own check then reports "Unable to write to <path>".
void MakeUserSettingsFolder(const std::string& settingsFile);

}  // namespace zuv

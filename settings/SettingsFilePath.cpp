/*
 * Works out which settings file a copy of the program uses, from the executable's path, the
 * environment and a few looks at the filesystem. ProgramSettingsFile finds the program from the
 * running executable and passes it to the one-argument ChooseSettingsFile, which adds the
 * environment and leaves the choice to the three-argument form. KeptCopyFile and
 * MakeUserSettingsFolder read the environment anew on each call, so they match that choice only
 * while XDG_CONFIG_HOME and HOME stay unchanged. Only MakeUserSettingsFolder changes the disk.
 */
#include "SettingsFilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "PathParts.h"

namespace zuv {

namespace {

constexpr const char* kFileName = "mirtolan.ini";

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The root "/" becomes empty, so a caller that appends "/" and a name still gets a single slash.
std::string WithoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

// An unset variable and an empty one look alike to the callers; neither counts as absolute.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (IsAbsolute(home)) return home;
    constexpr std::size_t kFallbackBufferSize = 16384;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no size, hence the fallback.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : kFallbackBufferSize);
    passwd entry{};
    passwd* found = nullptr;
    // The entry's strings lie in the buffer, so pw_dir is copied into the returned string before
    // the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return home;
}

// "/usr//bin/" read as "/usr/bin": the folders a path names, in order.
std::vector<std::string> FoldersOf(const std::string& folder) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= folder.size()) {
        // With no further slash, npos is cut to the size, so the last part is still taken and the
        // next start, size + 1, ends the loop. In "/usr//bin" the empty stretches at 0 and 5 are
        // skipped, leaving "usr" and "bin".
        const std::size_t slash = std::min(folder.find('/', start), folder.size());
        if (slash > start) parts.push_back(folder.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string UserSettingsFileOfThisEnvironment() {
    return UserSettingsFilePath(Environment("XDG_CONFIG_HOME"), HomeFolder());
}

}  // namespace

std::string SettingsFilePath(const std::string& executablePath) {
    if (executablePath.find('/') == std::string::npos) return kFileName;
    // "/usr//bin/zuv" and "//zuv": no doubled separator before the name; the root stays "/".
    return WithoutTrailingSlashes(FolderOf(executablePath)) + "/" + kFileName;
}

std::string UserSettingsFilePath(const std::string& xdgConfigHome, const std::string& home) {
    std::string config;
    if (IsAbsolute(xdgConfigHome))
        config = WithoutTrailingSlashes(xdgConfigHome);
    else if (IsAbsolute(home))
        config = WithoutTrailingSlashes(home) + "/.config";
    else
        return "";
    return config + "/zuv/" + kFileName;
}

bool IsInstalledProgram(const std::string& executablePath) {
    const std::string folder = FolderOf(executablePath);
    const std::vector<std::string> parts = FoldersOf(folder);
    // A relative "bin/zuv" starts at the current folder, so its "bin" is not the system's and only
    // the prefix test below applies.
    if (IsAbsolute(folder) && !parts.empty()) {
        static constexpr const char* kSystemFolders[] = {"usr", "opt", "bin", "sbin", "snap"};
        for (const char* system : kSystemFolders)
            if (parts.front() == system) return true;
    }
    if (parts.empty() || parts.back() != "bin") return false;
    // The bin folder of a prefix: the user's own (~/.local), or any that an install filled.
    if (parts.size() >= 2 && parts[parts.size() - 2] == ".local") return true;
    // "/srv/tools/bin/zuv" counts as installed only when "/srv/tools/share" is a folder, or a link
    // to one.
    return IsFolder(FolderOf(folder) + "/share");
}

std::string ChooseSettingsFile(const std::string& executablePath, const std::string& xdgConfigHome,
                               const std::string& home) {
    const std::string beside = SettingsFilePath(executablePath);
    const std::string user = UserSettingsFilePath(xdgConfigHome, home);
    // Tested before the look beside the program, so a file lying next to an installed copy does
    // not win over the per-user one.
    if (!user.empty() && IsInstalledProgram(executablePath)) return user;
    struct stat info {};
    // Anything by that name counts, a dangling link included: it is the user's own doing.
    if (::lstat(beside.c_str(), &info) == 0) return beside;
    // The writer also needs to search the folder, so a folder without X counts as read-only.
    if (::access(FolderOf(beside).c_str(), W_OK | X_OK) == 0) return beside;
    return user.empty() ? beside : user;
}

std::string FileBesideInstalledProgram(const std::string& executablePath) {
    if (!IsInstalledProgram(executablePath)) return "";
    const std::string beside = SettingsFilePath(executablePath);
    struct stat info {};
    // stat follows links, so a link to a regular file counts here and a dangling one does not.
    return ::stat(beside.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? beside : "";
}

std::string ChooseSettingsFile(const std::string& executablePath) {
    return ChooseSettingsFile(executablePath, Environment("XDG_CONFIG_HOME"), HomeFolder());
}

std::string KeptCopyFile(const std::string& settingsFile) {
    const std::string user = UserSettingsFileOfThisEnvironment();
    if (user.empty() || settingsFile == user) return "";
    // FNV-1a, 64 bits: a name of fixed length for any path.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // The cast keeps a byte of 0x80 or more from being sign-extended into the upper bits of the
    // hash; the product wraps at 64 bits, as the hash expects.
    for (const char c : settingsFile) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    // Sixteen digits and the closing null.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return user + ".kept-" + digits;
}

void MakeUserSettingsFolder(const std::string& settingsFile) {
    const std::string user = UserSettingsFileOfThisEnvironment();
    if (user.empty() || FolderOf(settingsFile) != FolderOf(user)) return;
    // The XDG base directory rule asks for 0700 on folders it has to make.
    constexpr mode_t kFolderMode = 0700;
    const std::string folder = FolderOf(settingsFile);
    // The search starts at 1 to pass the root's slash, then makes each longer prefix in turn,
    // parents first: "/home", "/home/u", "/home/u/.config" and so on. One that exists already is
    // no failure; any other error ends the walk.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (::mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

std::string ProgramSettingsFile(const std::string& programFromHere) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ChooseSettingsFile(programFromHere);
    // Normalising drops the ".." parts by text alone: "/usr/libexec/xscreensaver/../../bin/zuv"
    // becomes "/usr/bin/zuv", so the folder names that IsInstalledProgram compares are the real
    // ones.
    return ChooseSettingsFile((self.parent_path() / programFromHere).lexically_normal().string());
}

}  // namespace zuv

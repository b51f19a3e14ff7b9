#pragma once

#include <string>

namespace zuv {

// The two halves of a POSIX path, split at its last "/". No filesystem access.

// "/usr/bin" for "/usr/bin/zuv", "/" for "/zuv", "." for a bare name.
std::string FolderOf(const std::string& path);
// "zuv" for "/usr/bin/zuv"; a bare name is its own.
std::string NameOf(const std::string& path);

}  // namespace zuv

/*
 * Compares the path's last bytes with the extension one by one, lowering just the path's side.
 */
#include "FileExtension.h"

#include "AsciiText.h"

namespace zuv {

bool HasExtension(std::string_view path, std::string_view extension) {
    // A shorter path would make the subtraction below wrap around.
    if (path.size() < extension.size()) return false;
    const std::string_view tail = path.substr(path.size() - extension.size());
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (AsciiLower(tail[i]) != extension[i]) return false;
    }
    return true;
}

}  // namespace zuv

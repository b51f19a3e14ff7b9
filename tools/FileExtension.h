#pragma once

#include <string_view>

namespace zuv {

// Whether `path` ends in `extension` (given in lower case, dot included), ASCII letters
// compared without regard to case: "A.PNG" has ".png".
bool HasExtension(std::string_view path, std::string_view extension);

}  // namespace zuv

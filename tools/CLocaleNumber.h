#pragma once

#include <optional>
#include <string>

namespace zuv {

// The whole text read by strtold in the C locale, so "2.5" means the same whatever the user's
// locale says; decimal, exponent and hexadecimal forms as strtold takes them. Nothing for an
// empty text, one that starts with a blank, or one with anything strtold leaves unread.
// Out-of-range values come back as +-HUGE_VALL (and then fail to load as multipliers).
std::optional<long double> ReadCLocaleNumber(const std::string& text);

}  // namespace zuv

/*
 * Reads a whole string as a long double through strtold_l, with one C locale object that is made
 * on first need and kept until the process ends.
 */
#include "CLocaleNumber.h"

#include <cctype>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>

namespace zuv {

std::optional<long double> ReadCLocaleNumber(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr)) {
        throw std::runtime_error("cannot make the C locale for reading numbers");
    }
    char* end = nullptr;
    const long double value = strtold_l(text.c_str(), &end, cLocale);
    // A NUL inside the text stops strtold_l early, so end falls short of size() and the text is
    // refused.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

}  // namespace zuv

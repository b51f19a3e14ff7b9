#include "CLocaleNumber.h"

#include <cctype>

#include "CLocaleStrtold.h"

namespace zuv {

std::optional<long double> ReadCLocaleNumber(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    char* end = nullptr;
    const long double value = StrtoldInCLocale(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

}  // namespace zuv

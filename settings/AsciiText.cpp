/*
 * Classifies, trims and compares bytes by fixed ASCII rules instead of the C library's
 * locale-dependent ones, so a file reads the same under any locale.
 */
#include "AsciiText.h"

namespace zuv {

namespace {
constexpr char kHighestControl = ' ';  // blanks and every control character sort at or below it
constexpr int kDecimalBase = 10;
}  // namespace

// Without the cast, where char is signed, byte 0xE9 would be -23 and count as a control character.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= kHighestControl; }

// The result points into the caller's text and must not outlive it; text of blanks alone gives an
// empty view.
std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    // 'c' gives 2 + 10 = 12.
    if (c >= 'a' && c <= 'f') return c - 'a' + kDecimalBase;
    if (c >= 'A' && c <= 'F') return c - 'A' + kDecimalBase;
    return -1;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

}  // namespace zuv

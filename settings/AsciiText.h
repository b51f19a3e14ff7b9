#pragma once

#include <string>
#include <string_view>

namespace zuv {

// Byte rules for the ASCII parts of the settings file (names, number texts, the blanks around a
// value). Bytes above 127 are never letters, digits or blanks here, whatever the file's code page.

// Blanks and every control character: bytes 0 to 32.
bool IsBlankOrControl(char c);
// `text` without blanks and control characters at either end.
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);

bool IsDigit(char c);
// 0 to 15 for "0"-"9", "a"-"f", "A"-"F"; -1 for anything else.
int HexDigitValue(char c);

char AsciiLower(char c);
// Section, key and property names, and the truth names, match without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace zuv

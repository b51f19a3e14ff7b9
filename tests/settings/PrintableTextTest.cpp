#include "PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace zuv {
namespace {

using namespace std::string_literals;

TEST(PrintableText, EscapesWhatATerminalWouldActOn) {
    struct Case {
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"", ""},
        {"/home/u/spiral 1.png", "/home/u/spiral 1.png"},
        {"Красный- 2,5 ~ 'ok'", "Красный- 2,5 ~ 'ok'"},  // UTF-8 and punctuation stay
        {"a\nb", "a\\nb"},
        {"\r\t", "\\r\\t"},
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // sets the terminal's title
        {"\x1b[31mred", "\\x1b[31mred"},
        {"nul:"s + '\0' + "end", "nul:\\x00end"},
        {"\x7f", "\\x7f"},
        {"C:\\dir", "C:\\\\dir"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},  // U+009B, the one-character CSI
        {"\xc2\xa0"
         "x",
         "\xc2\xa0"
         "x"},  // U+00A0 is no control
        {"\x9b"
         "31m",
         "\\x9b31m"},                              // a lone 8-bit CSI
        {"\xcf\xf0", "\\xcf\\xf0"},                // Windows-1251 "Пр"
        {"\xe2\x82", "\\xe2\\x82"},                // a sequence cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                // an overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},       // a surrogate
        {"\xf0\x9f\x8c\x80", "\xf0\x9f\x8c\x80"},  // U+1F300, four bytes
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace zuv

/*
 * Checks the conversions between values and their text forms: long double numbers, truth names,
 * 32-bit integers, quoted text and trimmed text. Tables of cases drive much of it, and the
 * expected texts of numbers and quoted strings are also fed back through the reading side, so a
 * change to one direction alone shows up here. Two tests change LC_NUMERIC, which the whole
 * process shares, and put the earlier setting back before they end.
 */
#include "ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "AsciiText.h"

namespace zuv {
namespace {

// The text serves twice: it is what the value must be written as, and what must come out again
// after that text has been read and rewritten.
struct FormatCase {
    long double value;
    const char* text;
};

// The written forms: plain between 1e-4 and 1e18, scientific outside, 18 significant digits.
constexpr FormatCase kFormatCases[] = {
    {0.0L, "0"},
    {-0.0L, "0"},
    {2.5L, "2.5"},
    {0.05L, "0.05"},
    {250.0L, "250"},
    {10.0L, "10"},
    {-2.5L, "-2.5"},
    {12345.678L, "12345.678"},
    {0.0001L, "0.0001"},
    {0.00012345L, "0.00012345"},
    {0.00009L, "9E-5"},
    {1e-5L, "1E-5"},
    {-1.5e-5L, "-1.5E-5"},
    {999999999999999999.0L, "999999999999999999"},
    {1e18L, "1E18"},
    {123456789012345678901234.0L, "1.23456789012345679E23"},
    {1.0L / 3.0L, "0.333333333333333333"},
    {-2.0L / 3.0L, "-0.666666666666666667"},
    {1e-4000L, "1E-4000"},
    // Rounded up, the largest value would read as an overflow; it is cut instead.
    {std::numeric_limits<long double>::max(), "1.18973149535723176E4932"},
    {-std::numeric_limits<long double>::max(), "-1.18973149535723176E4932"},
    {std::numeric_limits<long double>::denorm_min(), "3.6451995318824746E-4951"},
    // 18 digits show a double's binary error; the program must hand over long double values.
    {static_cast<long double>(0.05), "0.0500000000000000028"},
    // 999999999999999999.6 rounds up to 1e18 and so goes scientific.
    {999999999999999999.6L, "1E18"},
    {0.00009999999999999999999L, "0.0001"},
};

TEST(ValueTextNumber, WritesTheFormsAndReadsThemBack) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValueText::FormatNumber(c.value), c.text);
        const auto back = ValueText::ParseNumber(c.text, ".");
        ASSERT_TRUE(back.has_value());
        // Texts are compared, not values, because 18 digits need not bring back the same long
        // double: 999999999999999999.6 is written as 1E18 and reads back as exactly 1e18, yet both
        // give the same text.
        EXPECT_EQ(ValueText::FormatNumber(*back), c.text);
    }
}

// The exception to the round trip: the writer has a text for these values, but the reader gives an
// empty result for it, so a non-finite number cannot come back in from stored text.
TEST(ValueTextNumber, NonFiniteValuesAreWrittenAsNamesTheReaderRefuses) {
    const struct {
        long double value;
        const char* text;
    } cases[] = {{std::numeric_limits<long double>::quiet_NaN(), "NAN"},
                 {std::numeric_limits<long double>::infinity(), "INF"},
                 {-std::numeric_limits<long double>::infinity(), "-INF"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ValueText::FormatNumber(c.value), c.text);
        EXPECT_FALSE(ValueText::ParseNumber(c.text, ".").has_value()) << c.text;
    }
}

// Every text the writer makes reads back to a value that writes the same text, over the whole
// range of long double, denormals included.
TEST(ValueTextNumber, EveryWrittenTextRoundTrips) {
    constexpr int kSamples = 50000;
    constexpr int kLowestExponent = -16445;
    constexpr int kHighestExponent = 16383;
    // The fixed seed gives the same samples on each run, so a failing text can be reproduced.
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int> exponent(kLowestExponent, kHighestExponent);
    for (int i = 0; i < kSamples; ++i) {
        // Dividing a 64-bit draw by 2^64 gives a mantissa in [0, 1), so even the highest exponent
        // yields a finite value below 2^16383. At the lowest exponent the result rounds to zero or
        // to the smallest denormal.
        const long double mantissa = static_cast<long double>(random()) / 0x1p64L;
        long double value = std::ldexp(mantissa, exponent(random));
        if (random() & 1) value = -value;
        const std::string text = ValueText::FormatNumber(value);
        const auto back = ValueText::ParseNumber(text, ".");
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(ValueText::FormatNumber(*back), text);
    }
}

// When converts is false, value is not looked at; the zeros in those rows only fill the field.
struct ParseCase {
    const char* text;
    const char* separator;
    bool converts;
    long double value;
};

// Digits may be missing on one side of the point ("1.", ".5") but not on both ("."), and an
// exponent needs digits of its own. The range ends differ: too small reads as zero, too large is
// refused. One literal below is split before its "5" because a hex escape would otherwise swallow
// that digit.
constexpr ParseCase kParseCases[] = {
    {"2.5", ".", true, 2.5L},
    {"-2.5", ".", true, -2.5L},
    {"+3", ".", true, 3.0L},
    {"1e5", ".", true, 1e5L},
    {"1E-5", ".", true, 1e-5L},
    {"5e+3", ".", true, 5e3L},
    {"1.", ".", true, 1.0L},
    {".5", ".", true, 0.5L},
    {"007", ".", true, 7.0L},
    {"-1e-320", ".", true, -1e-320L},  // a normal long double, far from underflow
    {"1e-99999", ".", true, 0.0L},     // underflow reads as zero
    {"", ".", false, 0},
    {"abc", ".", false, 0},
    {" 1", ".", false, 0},
    {"1 ", ".", false, 0},
    {"1e", ".", false, 0},
    {"e5", ".", false, 0},
    {".", ".", false, 0},
    {"-", ".", false, 0},
    {"--1", ".", false, 0},
    {"1.2.3", ".", false, 0},
    {"1e5.5", ".", false, 0},
    {"1e99999", ".", false, 0},
    {"-1e99999", ".", false, 0},
    {"nan", ".", false, 0},
    {"NAN", ".", false, 0},
    {"inf", ".", false, 0},
    {"-INF", ".", false, 0},
    {"infinity", ".", false, 0},
    {"0x7fffffff", ".", false, 0},
    {"0x1p3", ".", false, 0},
    {"1,5", ".", false, 0},
    // Under a "," locale the file's "." and the locale's own "," both read.
    {"1,5", ",", true, 1.5L},
    {"2.5", ",", true, 2.5L},
    {"-0.05", ",", true, -0.05L},
    {"1,5,", ",", false, 0},
    // A separator of more than one byte (U+066B, the Arabic decimal separator, in UTF-8).
    {"2.5", "\xd9\xab", true, 2.5L},
    {"2\xd9\xab"
     "5",
     "\xd9\xab", true, 2.5L},
    {"2\xd9", "\xd9\xab", false, 0},
};

TEST(ValueTextNumber, ReadsDecimalTextsAndRefusesTheRest) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" with \"" + c.separator + "\"");
        const auto value = ValueText::ParseNumber(c.text, c.separator);
        // This has to be an ASSERT: it leaves the test on a mismatch, so the dereference below
        // never meets an empty optional.
        ASSERT_EQ(value.has_value(), c.converts);
        if (c.converts) {
            EXPECT_EQ(*value, c.value);
        }
    }
}

TEST(ValueTextNumber, ReadsWithTheSeparatorOfTheCurrentLocale) {
    const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE",       "ru_RU.UTF-8",
                                         "fr_FR.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"};
    // Copied into a string because a later setlocale call may overwrite or invalidate the buffer
    // that the returned pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* found = nullptr;
    for (const char* name : kCommaLocales) {
        // A successful call also installs the locale, so leaving the loop at a match keeps it in
        // force for the expectations below. The separator is checked as well, since the name alone
        // does not prove a decimal comma.
        if (std::setlocale(LC_NUMERIC, name) != nullptr && ValueText::LocaleDecimalSeparator() == ",") {
            found = name;
            break;
        }
    }
    if (found == nullptr) {
        // GTEST_SKIP returns from the test at once, and a candidate without a comma may still be
        // installed, so the locale is restored first.
        std::setlocale(LC_NUMERIC, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // Without a separator argument the reader goes by the current locale. An empty optional
    // compares unequal to a number, so a refusal fails here without being dereferenced, and EXPECT
    // lets the test run on to the restoring call.
    EXPECT_EQ(ValueText::ParseNumber("2.5"), 2.5L);
    EXPECT_EQ(ValueText::ParseNumber("2,5"), 2.5L);
    // Writing ignores the locale.
    EXPECT_EQ(ValueText::FormatNumber(2.5L), "2.5");
    EXPECT_EQ(ValueText::FormatNumber(0.05L), "0.05");
    EXPECT_EQ(ValueText::FormatNumber(1.5e-5L), "1.5E-5");
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(ValueTextNumber, TheCLocaleReadsOnlyThePoint) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Set explicitly so that the result does not depend on the locale the test program runs under.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(ValueText::LocaleDecimalSeparator(), ".");
    EXPECT_EQ(ValueText::ParseNumber("2.5"), 2.5L);
    EXPECT_FALSE(ValueText::ParseNumber("2,5").has_value());
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(ValueTextTruth, ReadsTheTwoNamesInAnyCase) {
    // An empty optional is distinct from false: "0" and "" are not read as False but reported as
    // no truth value at all.
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {{"True", true},     {"true", true},          {"TRUE", true},        {"False", false},
                 {"fALSE", false},   {"1", std::nullopt},     {"0", std::nullopt},   {"yes", std::nullopt},
                 {"", std::nullopt}, {"True ", std::nullopt}, {"Tru", std::nullopt}, {"Truee", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ValueText::ParseTruth(c.text), c.value) << c.text;
    EXPECT_EQ(ValueText::FormatTruth(true), "True");
    EXPECT_EQ(ValueText::FormatTruth(false), "False");
}

TEST(ValueTextInteger, ReadsDecimalAndPrefixedHexadecimal) {
    // Decimal texts must fit the signed range, so 2147483648 is refused, while eight hex digits
    // fill all 32 bits and 0xFFFFFFFF becomes -1. The digit limit counts leading zeros too:
    // 0x000000001 is refused although its value is 1. A sign goes with decimal digits only.
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"-1", -1},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0x10", 16},
        {"0X1f", 31},
        {"0xFFFFFFFF", -1},  // a 32-bit pattern
        {"$1F4", 500},
        {"x1f4", 500},
        {"X1F4", 500},
        {"  $10", 16},  // leading spaces, as the window takes them
        {"$FFFFFFFF", -1},
        {"0x000000001", std::nullopt},  // at most 8 hex digits
        {"0x100000000", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"0x1g", std::nullopt},
        {"-0x1", std::nullopt},
        {"-$10", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {" 1", 1},
        {"\t1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueText::ParseInteger(c.text), c.value) << c.text;
}

TEST(ValueTextQuotes, WritingWrapsWhatReadingWouldStrip) {
    // A text that begins and ends with the same quote character gets an extra pair of double
    // quotes, and a lone quote counts as both ends: one " is written as three. Unlike ends, as in
    // "a', are left alone. Reading takes off one pair, so "" is written as four quotes and comes
    // back as two.
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"abc", "abc"}, {"", ""},         {"\"a\"", "\"\"a\"\""}, {"'a'", "\"'a'\""},   {"\"", "\"\"\""},
        {"'", "\"'\""}, {"\"a'", "\"a'"}, {"a\"", "a\""},         {"\"\"", "\"\"\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueText::QuoteForWriting(c.text), c.written) << c.text;
        EXPECT_EQ(ValueText::DropQuotes(c.written), c.text) << c.written;
    }
}

TEST(AsciiTextTrim, DropsBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(Trim(" \t\r\x01 a b \x1f\n"), "a b");
    // The length is given because the string constructor would otherwise stop at the leading NUL
    // and test an empty string.
    EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(Trim("   "), "");
    // Where char is signed these bytes are negative, so a plain comparison with the space
    // character would wrongly trim them.
    EXPECT_EQ(Trim("\xd0\x97"), "\xd0\x97");  // bytes above 127 are text
}

}  // namespace
}  // namespace zuv

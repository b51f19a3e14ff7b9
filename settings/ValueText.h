#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuv {

// The texts the settings file holds for a control's value, and the way back. Reading functions
// return nullopt for a text that does not convert, so the caller leaves the control alone.
class ValueText {
public:
    // A text that begins and ends with the same quotation mark (one such mark alone included)
    // goes inside one more pair of double quotation marks, so a read gives it back whole.
    static std::string QuoteForWriting(std::string_view text);
    // One pair of like quotation marks around the whole value dropped (needs two characters).
    static std::string DropQuotes(std::string_view text);

    // At most 18 significant digits, "." as the point whatever the locale; plain notation for 0
    // and magnitudes in [1e-4, 1e18), "1.5E-5" style otherwise. NaN and infinities come out as
    // "NAN", "INF", "-INF", which the reader refuses, so the control keeps its value next run.
    static std::string FormatNumber(long double value);
    // Every "." becomes `decimalSeparator`, then the text must be a whole decimal number: an
    // optional sign, digits with an optional fraction (written with `decimalSeparator`), and an
    // optional exponent. Refused: empty text, blanks, hexadecimal, "nan", "inf", and a value
    // beyond the range of long double. A value below the smallest one reads as 0 or a denormal.
    // The one number reader of every front end: the file's values, both tools' options and
    // the panel's edits take and refuse the same texts.
    static std::optional<long double> ParseNumber(std::string_view text, std::string_view decimalSeparator);
    // The same grammar, but a value beyond the range of long double reads as an infinity of
    // its sign: what the panel's edit shows when such a number is typed.
    static std::optional<long double> ParseNumberOrInfinity(std::string_view text, std::string_view decimalSeparator);
    // The same with the decimal separator of the C library's current LC_NUMERIC.
    static std::optional<long double> ParseNumber(std::string_view text);
    // The current LC_NUMERIC's decimal separator ("." when the locale gives none).
    static std::string LocaleDecimalSeparator();
    // The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), which the window
    // reads its file with, for the tools that keep the "C" locale themselves; "." when the
    // environment names no locale this system has.
    static std::string UserDecimalSeparator();

    static std::string FormatTruth(bool value);
    // "True" or "False" without regard to letter case; anything else is refused.
    static std::optional<bool> ParseTruth(std::string_view text);

    // The window's whole numbers (its size): optional leading spaces, then a signed decimal
    // within 32 bits, or 1 to 8 hex digits after "$", "x", "X", "0x" or "0X" taken as a 32-bit
    // pattern ("$FFFFFFFF" is -1); nothing may follow. Otherwise nullopt.
    static std::optional<int> ParseInteger(std::string_view text);
};

}  // namespace zuv

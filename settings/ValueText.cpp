/*
 * Converts control values to the text kept in the settings file and back, holding no state of its
 * own. Numbers are written through one "%Le" print whose digits are laid out again without the
 * locale's point. On the way in, a text is checked character by character and rebuilt in "C" form
 * before strtold sees it, and the range check for infinities sits on top of that. Parsers report
 * refusal with nullopt instead of throwing. Quoting and unquoting are a pair: what one adds, the
 * other removes exactly once.
 */
#include "ValueText.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "AsciiText.h"
#include "CLocaleStrtold.h"

namespace zuv {

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

// Only a text that DropQuotes would shorten needs the extra pair: 'a' is written as "'a'" and
// loses just the outer marks when read. A lone mark also matches itself at both ends, so it is
// written as three marks and comes back as one.
std::string ValueText::QuoteForWriting(std::string_view text) {
    if (!text.empty() && IsQuote(text.front()) && text.back() == text.front()) {
        std::string quoted(1, '"');
        quoted.append(text);
        quoted += '"';
        return quoted;
    }
    return std::string(text);
}

std::string ValueText::DropQuotes(std::string_view text) {
    // The length test keeps a lone mark intact; without it, size() - 2 would wrap around and the
    // mark would be dropped, leaving an empty text.
    if (text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front())
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

std::string ValueText::FormatNumber(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";  // negative zero too

    // glibc rounds "%Le" correctly from the exact binary value, so the 18 digits are the
    // correctly rounded ones; the layout is then rebuilt by hand.
    constexpr int kSignificantDigits = 18;
    constexpr int kPlainExponentLow = -4;   // 0.0001 is still written plainly
    constexpr int kPlainExponentHigh = 17;  // 1e18 is not
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", kSignificantDigits - 1, std::fabs(value));
    const std::string_view printed(buffer);
    const std::size_t ePos = printed.find('e');
    std::string digits;
    // Keeping digits alone skips the decimal point, whatever character or bytes the current locale
    // prints for it.
    for (char c : printed.substr(0, ePos))
        if (IsDigit(c)) digits += c;
    const int exponent = std::atoi(buffer + ePos + 1);
    // The few values next to the largest long double round up past it, to a text that no
    // longer reads; they are written cut to the digits of the largest long double instead.
    constexpr int kLargestExponent = 4932;
    constexpr std::string_view kLargestDigits = "118973149535723176";  // 1.18973149535723176502e4932
    // Both texts hold 18 digits, so comparing them as text orders them as numbers. The largest
    // long double itself rounds to ...177 and is cut back to ...176 here.
    if (exponent == kLargestExponent && std::string_view(digits) > kLargestDigits) digits = std::string(kLargestDigits);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string text = value < 0 ? "-" : "";
    if (exponent >= kPlainExponentLow && exponent <= kPlainExponentHigh) {
        if (exponent >= 0) {
            // With the point after exponent + 1 digits, 1234.5 (digits 12345, exponent 3) splits
            // into "1234" and "5", while 1200 (digits 12, exponent 3) is padded with two zeros.
            const int integerDigits = exponent + 1;
            if (count <= integerDigits) {
                text += digits + std::string(static_cast<std::size_t>(integerDigits - count), '0');
            } else {
                text += digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
                        digits.substr(static_cast<std::size_t>(integerDigits));
            }
        } else {
            text += "0.";
            // The first significant digit stands -exponent places after the point, so 0.00025
            // (digits 25, exponent -4) needs three zeros before it.
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        }
    } else {
        text += digits.substr(0, 1);
        if (count > 1) {
            text += '.';
            text.append(digits, 1);
        }
        text += 'E';
        text += std::to_string(exponent);  // to_string gives "-" for negative, nothing else
    }
    return text;
}

std::optional<long double> ValueText::ParseNumber(std::string_view text, std::string_view decimalSeparator) {
    // The grammar admits no "inf", so an infinity here can only come from a number too large for
    // the type.
    const std::optional<long double> value = ParseNumberOrInfinity(text, decimalSeparator);
    if (value && std::isinf(*value)) return std::nullopt;
    return value;
}

std::optional<long double> ValueText::ParseNumberOrInfinity(std::string_view text, std::string_view decimalSeparator) {
    // An empty separator would match at every position and put a point into the rebuilt text
    // without consuming anything.
    if (decimalSeparator.empty()) decimalSeparator = ".";
    std::string localised;
    localised.reserve(text.size());
    // With "," as the separator, "1.5" and "1,5" both end up as "1.5" in the rebuilt text, whereas
    // "1.2,3" becomes "1,2,3" and is refused at the second comma.
    for (char c : text) {
        if (c == '.')
            localised += decimalSeparator;
        else
            localised += c;
    }

    // Rebuilt in the "C" form while checking the grammar, so strtold sees nothing it would
    // read differently (hexadecimal, "inf", "nan", blanks, a locale's separator).
    const std::string_view s(localised);
    std::size_t pos = 0;
    std::string canonical;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) canonical += s[pos++];
    std::size_t mantissaDigits = 0;
    while (pos < s.size() && IsDigit(s[pos])) {
        canonical += s[pos++];
        ++mantissaDigits;
    }
    if (s.substr(pos).starts_with(decimalSeparator)) {
        pos += decimalSeparator.size();
        canonical += '.';
        while (pos < s.size() && IsDigit(s[pos])) {
            canonical += s[pos++];
            ++mantissaDigits;
        }
    }
    // Digits on either side of the separator count, so ".5" and "5." pass but a lone sign or
    // separator does not.
    if (mantissaDigits == 0) return std::nullopt;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        canonical += 'e';
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) canonical += s[pos++];
        std::size_t exponentDigits = 0;
        while (pos < s.size() && IsDigit(s[pos])) {
            canonical += s[pos++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;

    char* end = nullptr;
    // Overflow gives HUGE_VALL, an infinity; underflow the tiny or zero value strtold gives.
    const long double value = StrtoldInCLocale(canonical.c_str(), &end);
    if (end != canonical.c_str() + canonical.size()) return std::nullopt;
    return value;
}

std::optional<long double> ValueText::ParseNumber(std::string_view text) {
    return ParseNumber(text, LocaleDecimalSeparator());
}

std::string ValueText::LocaleDecimalSeparator() {
    const lconv* conventions = std::localeconv();
    if (conventions == nullptr || conventions->decimal_point == nullptr || conventions->decimal_point[0] == '\0')
        return ".";
    // The returned string is a copy, since a later localeconv or setlocale call may overwrite the
    // C library's own buffer.
    return conventions->decimal_point;
}

std::string ValueText::UserDecimalSeparator() {
    // A locale object of its own: the process's locale, and every other thread's, stay as they are.
    const locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return ".";
    const char* point = ::nl_langinfo_l(RADIXCHAR, user);
    // Copied before freelocale, because the text belongs to the locale object.
    std::string separator = point != nullptr && point[0] != '\0' ? point : ".";
    ::freelocale(user);
    return separator;
}

std::string ValueText::FormatTruth(bool value) { return value ? "True" : "False"; }

std::optional<bool> ValueText::ParseTruth(std::string_view text) {
    if (EqualsNoCase(text, "True")) return true;
    if (EqualsNoCase(text, "False")) return false;
    return std::nullopt;
}

std::optional<int> ValueText::ParseInteger(std::string_view text) {
    constexpr std::size_t kMaxHexDigits = 8;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    std::string_view rest = text.substr(pos);

    std::size_t hexPrefix = 0;
    // The prefix is looked for before any sign, so "-$10" falls through to the decimal branch and
    // is refused at "$".
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        hexPrefix = 1;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hexPrefix = 2;
    }
    if (hexPrefix > 0) {
        const std::string_view digits = rest.substr(hexPrefix);
        // Eight digits fill exactly 32 bits, so the shifts below cannot lose a leading digit.
        if (digits.empty() || digits.size() > kMaxHexDigits) return std::nullopt;
        std::uint32_t pattern = 0;
        for (char c : digits) {
            const int digit = HexDigitValue(c);
            if (digit < 0) return std::nullopt;
            pattern = pattern * 16 + static_cast<std::uint32_t>(digit);
        }
        return static_cast<std::int32_t>(pattern);
    }

    bool negative = false;
    if (rest.starts_with('+') || rest.starts_with('-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) return std::nullopt;
    // Summed in 64 bits: the limit check comes before any overflow; INT_MIN is allowed.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const std::int64_t limit = negative ? kLargest + 1 : kLargest;
    std::int64_t magnitude = 0;
    for (char c : rest) {
        if (!IsDigit(c)) return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace zuv

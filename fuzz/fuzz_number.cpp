// Number texts of the settings file: any text either reads or is refused, exactly the decimal
// numbers read, and a value written reads back as close as 18 digits allow and then as the
// same text for ever after. A double (what a number typed or computed in the program holds)
// comes back exactly.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include "CLocaleStrtold.h"
#include "ValueText.h"

namespace {

// libstdc++'s regex recurses once per character; longer texts add nothing to the grammar.
constexpr std::size_t kMaxTextBytes = 256;
// Eighteen significant digits are off by at most half a unit in the 18th; the values next to
// the largest long double are cut, not rounded, and may be off by a whole unit.
constexpr long double kRelativeError = 1.01e-17L;
constexpr std::size_t kLongDoubleBytes = 10;  // x87 extended: 64-bit mantissa, 15-bit exponent
constexpr int kExplicitIntegerBit = 63;
constexpr std::uint16_t kExponentMask = 0x7fff;

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_number: %s\n", what);
    __builtin_trap();
}

std::optional<long double> Read(const std::string& text) { return zuv::ValueText::ParseNumber(text, "."); }

// The decimal numbers the reader must take: sign, digits with at most one point, exponent.
bool IsDecimalNumber(const std::string& text) {
    static const std::regex grammar(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)",
                                    std::regex::ECMAScript | std::regex::optimize);
    return std::regex_match(text, grammar);
}

// A finite value is written, read back within 18 digits, and its text is then a fixed point.
void CheckWrittenValue(long double value) {
    const std::string text = zuv::ValueText::FormatNumber(value);
    Require(!text.empty() && text.find_first_not_of("0123456789-.E") == std::string::npos,
            "the written number holds a character other than digits, sign, point and E");
    const std::optional<long double> back = Read(text);
    Require(back.has_value(), "a written number does not read back");
    const long double error = std::fabs(*back - value);
    Require(error <= kRelativeError * std::fabs(value) + LDBL_TRUE_MIN,
            "a written number reads back further off than 18 digits allow");
    Require(zuv::ValueText::FormatNumber(*back) == text, "a number read back is written differently");
}

long double LongDoubleFromBytes(const std::uint8_t* bytes) {
    std::uint64_t mantissa = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&mantissa, bytes, sizeof mantissa);
    std::memcpy(&signAndExponent, bytes + sizeof mantissa, sizeof signAndExponent);
    // Only canonical encodings: the explicit integer bit set exactly for a non-zero exponent.
    // Nothing in the program makes the other patterns (unnormals, pseudo-denormals).
    const std::uint64_t integerBit = std::uint64_t{1} << kExplicitIntegerBit;
    if ((signAndExponent & kExponentMask) != 0)
        mantissa |= integerBit;
    else
        mantissa &= ~integerBit;
    long double value = 0;
    std::memcpy(&value, &mantissa, sizeof mantissa);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + sizeof mantissa, &signAndExponent, sizeof signAndExponent);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static_assert(sizeof(long double) >= kLongDoubleBytes, "x87 extended long double expected");

    if (size >= kLongDoubleBytes) {
        const long double value = LongDoubleFromBytes(data);
        if (std::isfinite(value)) {
            CheckWrittenValue(value);
        } else {
            Require(!Read(zuv::ValueText::FormatNumber(value)), "NaN or an infinity was written readably");
        }
    }
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        if (std::isfinite(value)) {
            const std::optional<long double> back = Read(zuv::ValueText::FormatNumber(value));
            Require(back.has_value() && static_cast<double>(*back) == value, "a double does not come back exactly");
        }
    }

    const std::string text(reinterpret_cast<const char*>(data), std::min(size, kMaxTextBytes));
    const std::optional<long double> value = Read(text);
    const bool shouldRead = IsDecimalNumber(text) && std::isfinite(zuv::StrtoldInCLocale(text.c_str()));
    Require(value.has_value() == shouldRead, "a text is read or refused against the decimal grammar");
    if (value) {
        Require(*value == zuv::StrtoldInCLocale(text.c_str()), "a text reads as another value than strtold gives");
        CheckWrittenValue(*value);
    }
    // Where the locale's separator is a comma, every "." is read as one, so a text without a
    // comma reads the same as under ".".
    if (text.find(',') == std::string::npos) {
        const std::optional<long double> underComma = zuv::ValueText::ParseNumber(text, ",");
        Require(underComma.has_value() == value.has_value() && (!value || *underComma == *value),
                "a text reads differently where the separator is a comma");
    }
    return 0;
}

#include "WholeNumber.h"

#include "AsciiText.h"

#include <limits>
#include <stdexcept>

namespace {

constexpr int kMaxHexDigits = 8;
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;

[[noreturn]] void Refuse(const QString& text) {
    throw std::invalid_argument("'" + text.toStdString() + "' is not a valid integer value");
}

// Only ASCII characters can be digits: "\u0141" is not "A".
int HexDigit(QChar c) {
    constexpr char16_t kAsciiEnd = 0x80;
    return c.unicode() < kAsciiEnd ? zuv::HexDigitValue(static_cast<char>(c.unicode())) : -1;
}

}  // namespace

std::int32_t WholeNumber::Parse(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') ++i;

    qsizetype hexStart = -1;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hexStart = i + 1;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hexStart = i + 2;
    }
    if (hexStart >= 0) {
        const qsizetype digits = n - hexStart;
        if (digits < 1 || digits > kMaxHexDigits) Refuse(text);
        std::uint32_t pattern = 0;
        for (qsizetype k = hexStart; k < n; ++k) {
            const int d = HexDigit(text[k]);
            if (d < 0) Refuse(text);
            pattern = pattern * kHexBase + static_cast<std::uint32_t>(d);
        }
        return static_cast<std::int32_t>(pattern);
    }

    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n) Refuse(text);
    // Summed in 64 bits: the limit check comes before any overflow.
    constexpr std::int64_t kLimitPositive = std::numeric_limits<std::int32_t>::max();
    const std::int64_t limit = negative ? kLimitPositive + 1 : kLimitPositive;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') Refuse(text);
        value = value * kDecimalBase + (c.unicode() - u'0');
        if (value > limit) Refuse(text);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

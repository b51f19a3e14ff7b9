/*
 * Splits a pattern into a prefix, one number field and a suffix, and builds file names from them.
 * Parse walks the text once and adds literal characters through a pointer that moves from prefix_
 * to suffix_ once the field is read; Format pads the number and joins the three. "a%04d.png" with
 * 7 gives "a0007.png".
 */
#include "FramePattern.h"

#include <cctype>
#include <stdexcept>

namespace zuv {

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

FramePattern FramePattern::Parse(std::string_view text) {
    FramePattern pattern;
    bool haveField = false;
    std::string* literal = &pattern.prefix_;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '%') {
            literal->push_back(c);
            ++i;
            continue;
        }
        const std::size_t start = i++;
        if (i < text.size() && text[i] == '%') {
            literal->push_back('%');
            ++i;
            continue;
        }
        bool zeroPad = false;
        // Just the first 0 is the padding flag; in %010d the digits after it give width 10.
        if (i < text.size() && text[i] == '0') {
            zeroPad = true;
            ++i;
        }
        int width = 0;
        bool wide = false;
        while (i < text.size() && IsDigit(text[i])) {
            width = width * 10 + (text[i] - '0');
            if (width > kMaxFieldWidth) wide = true;
            // Holding the width at 33 keeps a long run of digits from overflowing int, while the
            // scan goes on to find the d.
            if (wide) width = kMaxFieldWidth + 1;  // stop growing; only the fact matters
            ++i;
        }
        if (i >= text.size() || text[i] != 'd') {
            // The message quotes the field through its next letter, so "%5.2f" is shown whole
            // although parsing stopped at the dot.
            std::size_t end = i;
            while (end < text.size() && !std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
            if (end < text.size()) ++end;
            throw std::invalid_argument("unsupported field '" + std::string(text.substr(start, end - start)) +
                                        "': use %d, %Nd or %0Nd");
        }
        ++i;
        if (wide) {
            throw std::invalid_argument("field width above " + std::to_string(kMaxFieldWidth));
        }
        if (haveField) throw std::invalid_argument("more than one frame number field");
        haveField = true;
        pattern.width_ = width;
        pattern.zeroPad_ = zeroPad;
        literal = &pattern.suffix_;
    }
    if (!haveField) throw std::invalid_argument("no frame number field such as %04d");
    return pattern;
}

std::string FramePattern::Format(long long number) const {
    const bool negative = number < 0;
    std::string digits = std::to_string(number);
    // The sign is cut from the text because negating the smallest long long would overflow.
    if (negative) digits.erase(0, 1);
    const std::size_t sign = negative ? 1 : 0;
    const std::size_t width = static_cast<std::size_t>(width_);
    std::string field;
    if (digits.size() + sign < width) {
        const std::size_t fill = width - digits.size() - sign;
        // Blanks go before the sign and zeros after it: -7 in width 4 becomes "  -7" or "-007".
        if (!zeroPad_) field.append(fill, ' ');
        if (negative) field += '-';
        if (zeroPad_) field.append(fill, '0');
        field += digits;
    } else {
        if (negative) field += '-';
        field += digits;
    }
    return prefix_ + field + suffix_;
}

}  // namespace zuv

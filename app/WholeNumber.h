#pragma once

#include <cstdint>

#include <QString>

// The whole-number reading of a text that the window size is kept in: optional leading
// blanks, then a signed decimal within 32 bits, or 1 to 8 hex digits after "$", "x", "X",
// "0x" or "0X" taken as a 32-bit pattern; nothing may follow.
class WholeNumber {
public:
    // Throws std::invalid_argument naming the text when it is no whole number.
    static std::int32_t Parse(const QString& text);
};

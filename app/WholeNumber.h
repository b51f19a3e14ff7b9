#pragma once

#include <cstdint>

#include <QString>

namespace zuv {

// The window's size text read by the settings' one whole-number reader
// (zuv::ValueText::ParseInteger), so the window and the tools read a size alike.
class WholeNumber {
public:
    // Throws std::invalid_argument naming the text when it is no whole number.
    static std::int32_t Parse(const QString& text);
};

}  // namespace zuv

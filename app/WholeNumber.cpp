#include "WholeNumber.h"

#include <stdexcept>

#include "ValueText.h"

namespace zuv {

std::int32_t WholeNumber::Parse(const QString& text) {
    // UTF-8: a character beyond ASCII becomes bytes that are no digit ("\u0141" is not "A").
    if (const auto value = zuv::ValueText::ParseInteger(text.toStdString())) return *value;
    throw std::invalid_argument("'" + text.toStdString() + "' is not a valid integer value");
}

}  // namespace zuv

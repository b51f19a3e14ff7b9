#include "UsageError.h"

#include <cstdio>

namespace zuv {

namespace {

// The message quotes the user's arguments, which may hold line breaks or other control
// characters; escaped, they keep the error on the one line the user is told it is.
std::string OnOneLine(const std::string& message) {
    constexpr unsigned char kDelete = 0x7f;
    constexpr std::size_t kEscapeBytes = sizeof "\\xff";
    std::string line;
    line.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < ' ' || byte == kDelete) {
            char escape[kEscapeBytes];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            line += escape;
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

UsageError::UsageError(const std::string& message) : std::runtime_error(OnOneLine(message)) {}

}  // namespace zuv

#pragma once

#include <stdexcept>
#include <string>

namespace zuv {

// A bad command line: the message is the one line the user sees after the tool's name ("zuv-render: ").
// Control characters in it (from the arguments it quotes) are shown as escapes: "\n", "\x01".
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message);
};

}  // namespace zuv

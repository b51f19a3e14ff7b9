#pragma once

#include <stdexcept>
#include <string>

namespace zuv {

// A reason to stop that the user is told in one line, with the exit status to end with:
// 2 for what the caller asked wrongly (a window that is not there), 1 for the rest.
class SaverError : public std::runtime_error {
public:
    SaverError(const std::string& message, int status) : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

}  // namespace zuv

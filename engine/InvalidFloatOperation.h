#pragma once

#include <stdexcept>

namespace zuv {

// Raised where a real value has no integer form, e.g. a multiplier beyond 64 bits.
class InvalidFloatOperation : public std::runtime_error {
public:
    InvalidFloatOperation();
};

}  // namespace zuv

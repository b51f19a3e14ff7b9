/*
 * Passes the message to std::runtime_error, so what() returns it unchanged.
 */
#include "UsageError.h"

namespace zuv {

UsageError::UsageError(const std::string& message) : std::runtime_error(message) {}

}  // namespace zuv

/*
 * Gives each InvalidFloatOperation the same fixed message, readable through what().
 */
#include "InvalidFloatOperation.h"

namespace zuv {

InvalidFloatOperation::InvalidFloatOperation() : std::runtime_error("Invalid floating point operation") {}

}  // namespace zuv

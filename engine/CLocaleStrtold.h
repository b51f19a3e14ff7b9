#pragma once

namespace zuv {

// strtold reading as the "C" locale does: "." is the point whatever LC_NUMERIC the process
// runs with, so a number text means the same on every machine. Otherwise strtold's contract:
// leading blanks skipped, `end` (when given) set past the text read, errno set to ERANGE on
// overflow and underflow. Throws std::runtime_error when the C locale cannot be made.
long double StrtoldInCLocale(const char* text, char** end = nullptr);

}  // namespace zuv

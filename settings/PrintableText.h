#pragma once

#include <string>
#include <string_view>

namespace zuv {

// A message line for standard error, made safe for the terminal that shows it: text from
// outside (a path, a value from the settings file, a system's words) may hold a newline that
// would split the line in two, or a sequence that sets the terminal's title or colours.
// Control characters are written as C escapes: \n, \r, \t, and \xHH for the others (ESC is
// \x1b, DEL \x7f); so are the C1 controls U+0080 to U+009F and every byte that is not part of
// well-formed UTF-8, which a terminal may read as a control too. A backslash becomes \\, so the
// escaped text says unambiguously what was there. Everything else, Cyrillic included, stays.
std::string PrintableText(std::string_view text);

}  // namespace zuv

/*
 * Parses through an explicit locale object, so the process locale is neither consulted nor
 * changed.
 */
#include "CLocaleStrtold.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>

namespace zuv {

long double StrtoldInCLocale(const char* text, char** end) {
    // Created once; a null result is kept too, so later calls also throw.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr)) {
        throw std::runtime_error("cannot make the C locale for reading numbers");
    }
    return strtold_l(text, end, cLocale);
}

}  // namespace zuv

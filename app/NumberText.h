#pragma once

#include <QString>

namespace zuv {

// A number as std::to_chars writes it ("1.5e+30", "2e-07", "-3.25") rewritten the way the panel
// and the calculator show numbers: the exponent after a capital "E", signed only when negative
// and without leading zeros ("1.5E30", "2E-7"), and the default locale's decimal point for ".".
QString ShownNumberText(const QString& toCharsText);

}  // namespace zuv

/*
 * Rewrites the exponent, if there is one, then swaps the decimal point.
 */
#include "NumberText.h"

#include <QLocale>

namespace zuv {

QString ShownNumberText(const QString& toCharsText) {
    QString text = toCharsText;
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        // The sign goes first so the zeros behind it become leading: "-07" turns into "07", then
        // "7".
        if (negative || exponent.startsWith(u'+')) exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent.remove(0, 1);
        text = text.left(e) + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return text.replace(u'.', QLocale().decimalPoint());
}

}  // namespace zuv

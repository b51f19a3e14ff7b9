/*
 * Checks number text rewritten for display under the default locale, which the test swaps for each
 * case and finally restores.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace zuv {

namespace {

TEST(ShownNumberText, RewritesTheExponentAndThePoint) {
    // A default-constructed QLocale takes the current default, so this must precede the loop.
    const QLocale saved;
    struct Case {
        const char* written;
        QLocale locale;
        const char* shown;
    };
    // Leading exponent zeros go, but e+00 keeps one digit: -3E0.
    const Case cases[] = {
        {"1.5e+30", QLocale::c(), "1.5E30"}, {"2e-07", QLocale::c(), "2E-7"},
        {"-3e+00", QLocale::c(), "-3E0"},    {"1e+4932", QLocale::c(), "1E4932"},
        {"-3.25", QLocale::c(), "-3.25"},    {"-2.5e-03", QLocale(QLocale::German, QLocale::Germany), "-2,5E-3"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        // EXPECT, not ASSERT: a failed case must still reach the restore below.
        EXPECT_EQ(ShownNumberText(QString::fromLatin1(c.written)), QString::fromLatin1(c.shown)) << c.written;
    }
    QLocale::setDefault(saved);
}

}  // namespace

}  // namespace zuv

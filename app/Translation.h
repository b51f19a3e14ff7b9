#pragma once
// The program's texts in the user's language, through Qt's translation system.
//
// The texts in the code are the Russian originals, and they show whenever no translation fits.
// translations/zuv_LANG.ts holds one language; the build releases it to zuv_LANG.qm, which lies
// beside the program in the build tree and in PREFIX/share/zuv/translations once installed.
// The locale's languages choose the file (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as
// QLocale::system() reads them): under en_US.UTF-8 zuv_en.qm, under ru_RU or C none.
// The settings file stores values, not captions, so it never changes with the language.

#include <QStringList>

class QLocale;
class QTranslator;

namespace zuv {

// Where the .qm files may be for a program in programFolder: the installed folder below the
// program's prefix first, then the program's own folder.
QStringList TranslationFolders(const QString& programFolder);

// Loads the locale's translation from the first folder that has one and installs it in the
// application; false when none fits, and the Russian texts stay.
bool InstallTranslation(QTranslator& translator, const QLocale& locale, const QStringList& folders);

}  // namespace zuv

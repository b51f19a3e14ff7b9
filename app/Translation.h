#pragma once
// The program's texts in the user's language, through Qt's translation system.
//
// The texts in the code are the Russian originals. translations/zuv_LANG.ts holds one language;
// the build releases it to zuv_LANG.qm, which lies beside the program in the build tree and in
// PREFIX/share/zuv/translations once installed.
//
// The choice walks the user's languages in their order (LANGUAGE, then LC_ALL, LC_MESSAGES or
// LANG, as QLocale::system().uiLanguages() gives them) and takes the first that the program
// speaks: Russian, and C or POSIX, which mean the program's own texts, keep the Russian
// originals; a language with a file takes that file. When none of them is spoken, English, the
// most widely read, stands in: de_DE.UTF-8 gets English, ru_RU and C.UTF-8 Russian, and
// LANGUAGE=de:ru Russian. The error texts are English in every language.
// The settings file stores values, not captions, so it never changes with the language.

#include <QStringList>

class QLocale;
class QTranslator;

namespace zuv {

// Where the .qm files may be for a program in programFolder: the installed folder below the
// program's prefix first, then the program's own folder.
QStringList TranslationFolders(const QString& programFolder);

// Loads the translation the locale's languages choose from the first folder that has it and
// installs it in the application; false when the Russian texts stay (a Russian or C locale,
// or no file to be found).
bool InstallTranslation(QTranslator& translator, const QLocale& locale, const QStringList& folders);

}  // namespace zuv

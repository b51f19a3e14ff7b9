/*
 * Walks the locale's languages in order and, for each, the folders in order, so an earlier
 * language in a later folder wins over a later language in the first one. The translator passed in
 * is both filled and installed here.
 */
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include "ProjectInfo.h"

namespace zuv {
namespace {

const QString kFallbackLanguage = QStringLiteral("en");

bool SpeaksOwnTexts(const QLocale& language) {
    return language.language() == QLocale::Russian || language.language() == QLocale::C;
}

bool Load(QTranslator& translator, const QLocale& language, const QStringList& folders) {
    for (const QString& folder : folders) {
        // Qt also tries the shorter names of a language: de_AT can be served by zuv_de.qm.
        if (translator.load(language, QStringLiteral("zuv"), QStringLiteral("_"), folder)) return true;
    }
    return false;
}

}  // namespace

QStringList TranslationFolders(const QString& programFolder) {
    const QDir program(programFolder);
    return {QDir::cleanPath(program.filePath(QStringLiteral("../") + QString::fromUtf8(project::kTranslationsDir))),
            program.path()};
}

bool InstallTranslation(QTranslator& translator, const QLocale& locale, const QStringList& folders) {
    bool found = false;
    // One language at a time: QTranslator::load(locale) alone would pass over a Russian ahead
    // of a language with a file (LANGUAGE=ru:en).
    for (const QString& name : locale.uiLanguages()) {
        const QLocale language(name);
        // Returning at once matters: for ru:en, going on would put English over the originals.
        if (SpeaksOwnTexts(language)) return false;
        if (Load(translator, language, folders)) {
            found = true;
            break;
        }
    }
    if (!found && !Load(translator, QLocale(kFallbackLanguage), folders)) return false;
    // The application does not take ownership, so the caller must keep the translator alive.
    return QCoreApplication::installTranslator(&translator);
}

}  // namespace zuv

#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include "ProjectInfo.h"

namespace zuv {

QStringList TranslationFolders(const QString& programFolder) {
    const QDir program(programFolder);
    return {QDir::cleanPath(program.filePath(QStringLiteral("../") + QString::fromUtf8(project::kTranslationsDir))),
            program.path()};
}

bool InstallTranslation(QTranslator& translator, const QLocale& locale, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (translator.load(locale, QStringLiteral("zuv"), QStringLiteral("_"), folder)) {
            return QCoreApplication::installTranslator(&translator);
        }
    }
    return false;
}

}  // namespace zuv

#pragma once
// The real zuv, started as a user starts it: a copy in a folder of its own (with the released
// translation beside it, where the build leaves it), so that its settings file lands there too.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "../settings/TempDir.h"

namespace zuv {

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

class RealProgram {
public:
    RealProgram() {
        const QString folder = QString::fromStdString(dir_.Path());
        copied_ = QFile::copy(QStringLiteral(ZUV_TEST_PROGRAM), folder + "/zuv") &&
                  QFile::copy(QStringLiteral(ZUV_TEST_TRANSLATIONS_DIR "/zuv_en.qm"), folder + "/zuv_en.qm");
        environment_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}) {
            environment_.remove(name);
        }
    }
    ~RealProgram() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    bool Copied() const { return copied_; }
    QProcessEnvironment& Environment() { return environment_; }
    std::string File(const std::string& name) const { return dir_.File(name); }

    // Runs to the end; for runs that end before a window opens.
    ProgramResult Run(const QStringList& arguments) {
        Start(arguments);
        ProgramResult result;
        if (!process_.waitForFinished(30000)) return result;
        result.status = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        result.out = process_.readAllStandardOutput().toStdString();
        result.err = process_.readAllStandardError().toStdString();
        return result;
    }

    void Start(const QStringList& arguments) {
        process_.setProcessEnvironment(environment_);
        process_.start(QString::fromStdString(dir_.File("zuv")), arguments);
        process_.waitForStarted();
    }

    // The title of the window the running program shows, read from the X server; empty when
    // no window came within the time.
    QString WindowTitle() {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {"search", "--sync", "--onlyvisible", "--pid", QString::number(process_.processId())});
        if (!search.waitForFinished(30000)) return {};
        const QByteArray window = search.readAllStandardOutput().split('\n').value(0);
        if (window.isEmpty()) return {};
        QProcess name;
        name.start(QStringLiteral("xdotool"), {"getwindowname", QString::fromUtf8(window)});
        name.waitForFinished(10000);
        return QString::fromUtf8(name.readAllStandardOutput()).trimmed();
    }

    bool EndsWithin(int milliseconds) { return process_.waitForFinished(milliseconds); }

private:
    zuv::test::TempDir dir_;
    bool copied_ = false;
    QProcessEnvironment environment_;
    QProcess process_;
};

}  // namespace zuv

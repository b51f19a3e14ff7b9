#include "ErrorBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>

namespace zuv {

namespace {

const QString kUnknownError = QStringLiteral("Unknown error");
constexpr char16_t kFullStop = u'.';

std::function<void(const QString&, const QString&)>& Presenter() {
    static std::function<void(const QString&, const QString&)> presenter;
    return presenter;
}

bool showing = false;
bool toStandardError = false;
QStringList written;  // what went to stderr, each text once

void Present(const QString& title, const QString& text) {
    if (toStandardError) {
        if (written.contains(text)) return;
        written.append(text);
        const QString program =
            QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : title;
        std::fprintf(stderr, "%s: %s\n", program.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    if (Presenter()) {
        Presenter()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    // A path or a value is shown as it is, never read as markup (a folder named "<h1>...").
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

QString ErrorBox::ApplicationTitle(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).completeBaseName();
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ErrorBox::MessageText(const QString& errorText) {
    if (!errorText.isEmpty() && errorText.back().unicode() > kFullStop) return errorText + QChar(kFullStop);
    return errorText;
}

void ErrorBox::Show(const std::exception& error) {
    try {
        Show(QString::fromUtf8(error.what()));
    } catch (...) {
        // Reporting an error must not raise another one; there is nowhere left to report it.
    }
}

void ErrorBox::Show(const QString& errorText) {
    if (showing) return;
    showing = true;
    try {
        const QString title =
            QCoreApplication::instance() ? ApplicationTitle(QCoreApplication::applicationFilePath()) : QString();
        Present(title, MessageText(errorText));
    } catch (...) {
        // As above: a failing box is dropped, never passed on to the event loop.
    }
    showing = false;
}

bool ErrorBox::Guard(const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& error) {
        Show(error);
    } catch (...) {
        Show(kUnknownError);
    }
    return false;
}

void ErrorBox::SetPresenter(std::function<void(const QString& title, const QString& text)> presenter) {
    Presenter() = std::move(presenter);
}

void ErrorBox::SetToStandardError(bool on) {
    toStandardError = on;
    written.clear();
}

bool ErrorBox::IsShowing() { return showing; }

}  // namespace zuv

#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace zuv {

// The program's standard error box: what an error that leaves an event handler turns into.
// Caption the application's title, the critical icon, one OK button, the error's text.
class ErrorBox {
public:
    // "zuv" -> "Zuv", "/usr/bin/ZUV-render.bin" -> "Zuv-render": the file name without folder and
    // extension, every letter after the first in lower case.
    static QString ApplicationTitle(const QString& executablePath);
    // The error's text with a full stop added when its last character sorts after '.'
    // (letters and digits do; "Failed!" and "x)" get none; empty text stays empty).
    static QString MessageText(const QString& errorText);
    // A modal box: caption = the application title (of QCoreApplication::applicationFilePath()),
    // the critical icon, one OK button, MessageText(what). Never throws.
    // One box at a time: an error raised while a box is open (a timer failing again inside the
    // box's event loop) is dropped, or boxes would nest without end.
    static void Show(const std::exception& error);
    static void Show(const QString& errorText);
    // Runs fn; an exception leaving it (std::exception or anything else: "Unknown error") goes to
    // Show(); returns true when fn ran to its end. No exception ever crosses Qt's event loop.
    static bool Guard(const std::function<void()>& fn);
    // Test seam: replaces the modal box (title, text); an empty function restores the box.
    static void SetPresenter(std::function<void(const QString& title, const QString& text)> presenter);
    // While on (the program ending on a signal: nobody may be there to answer a box), Show()
    // writes "<program>: <text>" to stderr instead, a text once even when it fails again, and
    // opens no box. Off by default.
    static void SetToStandardError(bool on);
    // True while a box is open (used to keep a repeating failure from piling up boxes).
    static bool IsShowing();
};

}  // namespace zuv

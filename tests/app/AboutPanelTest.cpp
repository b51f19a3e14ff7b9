/*
 * Shows an AboutPanel inside a host widget, sends it synthetic clicks, key presses and drops, and
 * checks what its text holds and which URLs it tries to open. Each table case builds its own host
 * and panel, so text inserted by one case cannot reach the next. The URL handlers and the
 * clipboard belong to the whole process, so the cases set and clear them themselves. Events go out
 * only after the host is exposed.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include "AboutPanel.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

TEST(AboutPanel, AddressIsTheBuildSetting) {
    // QStringLiteral takes only a string literal, so ZUV_TEST_HOME_PAGE must expand to quoted text
    // or the test does not compile.
    EXPECT_EQ(AboutPanel::BuildHomePage(), QStringLiteral(ZUV_TEST_HOME_PAGE));
}

// With no address the text shows none and a click opens nothing, as a failed open would.
TEST(AboutPanel, ClickOpensTheAddressOrNothing) {
    const struct {
        const char* address;
        std::size_t opened;
    } cases[] = {{"", 0}, {"https://zuv.example.net/", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        UrlCatcher catcher;
        // Qt picks a handler by URL scheme and calls the slot by name, so https and file URLs land
        // in the catcher instead of starting another program.
        QDesktopServices::setUrlHandler("https", &catcher, "Open");
        QDesktopServices::setUrlHandler("file", &catcher, "Open");
        QWidget panel;
        panel.resize(401, 185);
        AboutPanel about(&panel, QString::fromUtf8(c.address));
        panel.show();
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // value(1) is the second line, or an empty string when there is none, so the case without
        // an address accepts a blank line as well as an absent one.
        EXPECT_EQ(about.Text()->toPlainText().split('\n').value(1), c.address);
        QTest::mouseClick(about.Text()->viewport(), Qt::LeftButton);
        // Removed before the assertion below, which can leave the test: a handler must not outlive
        // the catcher, which dies with this iteration.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("file");
        ASSERT_EQ(catcher.urls.size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(catcher.urls[0], QUrl(c.address));
        }
    }
}

// Debian's Qt 6.4.2 dies inside its own paste when nobody owns the X clipboard; the text must
// take a paste of anything, or of nothing, and keep only plain text.
TEST(AboutPanel, PasteTakesPlainTextAndNothingElse) {
    enum class Paste { kControlV, kShiftInsert, kMiddleButton };
    const struct {
        Paste paste;
        const char* clipboard;  // nullptr: nobody owns the clipboard
    } cases[] = {
        {Paste::kControlV, nullptr},  {Paste::kShiftInsert, nullptr},  {Paste::kMiddleButton, nullptr},
        {Paste::kControlV, "pasted"}, {Paste::kShiftInsert, "pasted"}, {Paste::kMiddleButton, "pasted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.paste));
        SCOPED_TRACE(c.clipboard ? c.clipboard : "(no owner)");
        QClipboard* clipboard = QGuiApplication::clipboard();
        // A middle click pastes the X selection, the two shortcuts paste the clipboard, so the
        // text has to be put where this case's paste will look.
        const QClipboard::Mode mode = c.paste == Paste::kMiddleButton ? QClipboard::Selection : QClipboard::Clipboard;
        if (c.paste == Paste::kMiddleButton && !clipboard->supportsSelection()) GTEST_SKIP() << "no selection";
        // Both modes are emptied, so in the nullptr cases no paste can find text left by an
        // earlier case.
        clipboard->clear(QClipboard::Clipboard);
        clipboard->clear(QClipboard::Selection);
        if (c.clipboard) clipboard->setText(QString::fromUtf8(c.clipboard), mode);
        QWidget panel;
        panel.resize(401, 185);
        AboutPanel about(&panel, QString());
        panel.show();
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QPlainTextEdit* text = about.Text();
        const QString before = text->toPlainText();
        text->setFocus();
        text->moveCursor(QTextCursor::Start);
        switch (c.paste) {
            case Paste::kControlV:
                QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
                break;
            case Paste::kShiftInsert:
                QTest::keyClick(text, Qt::Key_Insert, Qt::ShiftModifier);
                break;
            case Paste::kMiddleButton:
                QTest::mouseClick(text->viewport(), Qt::MiddleButton, {}, QPoint(2, 2));
                break;
        }
        if (c.clipboard) {
            // The insertion point differs, the start for the shortcuts and the clicked place for
            // the middle button, so only the presence of the text is checked.
            EXPECT_TRUE(text->toPlainText().contains(QString::fromUtf8(c.clipboard)));
        } else {
            EXPECT_EQ(text->toPlainText(), before);
        }
        clipboard->clear(mode);
    }
}

// A drop brings whatever another program offers: its text goes in as plain text, markup as the
// characters typed, and data without text changes nothing.
TEST(AboutPanel, DropTakesPlainTextAndNothingElse) {
    const struct {
        const char* format;
        const char* data;
        const char* inserted;  // nullptr: the text stays as it was
    } cases[] = {
        {"text/plain", "dropped", "dropped"},  {"text/plain", "<b>bold</b>", "<b>bold</b>"},
        {"text/html", "<b>bold</b>", nullptr}, {"image/png", "\x89PNG", nullptr},
        {"application/x-empty", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        QWidget panel;
        panel.resize(401, 185);
        AboutPanel about(&panel, QString());
        panel.show();
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QPlainTextEdit* text = about.Text();
        const QString before = text->toPlainText();
        QMimeData mime;
        mime.setData(QString::fromUtf8(c.format), QByteArray(c.data));
        const QPointF at(4, 4);
        // Enter, move and drop follow the order of a real drag. sendEvent delivers each before it
        // returns, so the mime data can live on the stack.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text->viewport(), &drop);
        if (c.inserted) {
            // For "<b>bold</b>" this fails if the markup is interpreted, because the plain text
            // would then hold only "bold".
            EXPECT_TRUE(text->toPlainText().contains(QString::fromUtf8(c.inserted)))
                << text->toPlainText().toStdString();
        } else {
            EXPECT_EQ(text->toPlainText(), before);
        }
    }
}

}  // namespace

}  // namespace zuv

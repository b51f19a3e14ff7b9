/*
 * Checks how an error becomes a message box: the title made from the program's path, the text with
 * its full stop, and the box itself. The text rules are tested as plain functions. Guard and Show
 * are tested through a presenter that records boxes instead of opening them, and the last tests
 * open the real QMessageBox and answer it from a timer. The presenter and the showing flag are
 * shared by the whole process, so a test that replaces the presenter must put the real box back
 * afterwards.
 */
#include "ErrorBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace zuv {

namespace {

TEST(ErrorBoxTitle, FileNameWithoutFolderAndExtensionInTitleCase) {
    // Only the first letter is raised and the rest are lowered, even after a hyphen: ZUV-render
    // gives Zuv-render. Dots in folder names do not count as extensions, letters outside ASCII
    // change case too, and a path that ends in a slash gives an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"zuv", "Zuv"},
        {"/usr/bin/ZUV-render.bin", "Zuv-render"},
        {"/usr/local/bin/zuv", "Zuv"},
        {"C:/Games/MIRTOLAN.EXE", "Mirtolan"},
        {"/opt/zuv.d/zuv.tar.gz", "Zuv.tar"},  // only the last extension goes
        {"/home/u/\u00F6LM\u00DCHLE", "\u00D6lm\u00FChle"},
        {"/usr/bin/", ""},
        {"", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ErrorBox::ApplicationTitle(QString::fromUtf8(path)), QString::fromUtf8(title)) << path;
}

TEST(ErrorBoxText, FullStopAfterCharactersThatSortAfterIt) {
    // Only the last character decides. '.' is 0x2E, so '2', '/' (0x2F) and letters, Cyrillic ones
    // included, get a stop, while a blank (0x20), '!' (0x21), ')' (0x29), ',' (0x2C) and '.'
    // itself do not. An empty text has no last character and stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Invalid floating point operation", "Invalid floating point operation."},
        {"Unable to write to /x/mirtolan.ini", "Unable to write to /x/mirtolan.ini."},
        {"Done.", "Done."},
        {"\u041E\u0448\u0438\u0431\u043A\u0430", "\u041E\u0448\u0438\u0431\u043A\u0430."},
        {"Failed!", "Failed!"},
        {"x)", "x)"},
        {"Error 42", "Error 42."},
        {"Trailing blank ", "Trailing blank "},
        {"Slash/", "Slash/."},  // '/' sorts just after '.'
        {"Comma,", "Comma,"},   // ',' just before it
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ErrorBox::MessageText(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
}

// Every box the error box would have shown.
class ErrorBoxGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorBox::SetPresenter([this](const QString& boxTitle, const QString& text) {
            shown.emplace_back(boxTitle, text);
            // Sampled while the box is being presented, since the flag is down again once Show
            // returns.
            showingInside = ErrorBox::IsShowing();
        });
    }
    // An empty presenter brings back the real box. The recording one holds this fixture's address
    // and must not outlive it.
    void TearDown() override { ErrorBox::SetPresenter({}); }

    std::vector<std::pair<QString, QString>> shown;
    bool showingInside = false;
    // Worked out from the test binary's own path, so the expected title follows whatever that file
    // is called.
    const QString title = ErrorBox::ApplicationTitle(QCoreApplication::applicationFilePath());
};

TEST_F(ErrorBoxGuardTest, ThrowingFunctionShowsItsErrorOnce) {
    bool after = false;
    // Guard returns false when the function threw and true when it ran to its end.
    EXPECT_FALSE(ErrorBox::Guard([&] {
        throw std::runtime_error("Invalid floating point operation");
        after = true;
    }));
    EXPECT_FALSE(after);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, title);
    // Keeps the title check above from passing on two empty strings.
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(shown[0].second, QStringLiteral("Invalid floating point operation."));
    EXPECT_TRUE(showingInside);
    EXPECT_FALSE(ErrorBox::IsShowing());
}

TEST_F(ErrorBoxGuardTest, AnythingElseIsAnUnknownError) {
    // An int is not a std::exception and has no message to show, so a fixed text takes its place
    // and gets its full stop like any other.
    EXPECT_FALSE(ErrorBox::Guard([] { throw 42; }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, QStringLiteral("Unknown error."));
}

TEST_F(ErrorBoxGuardTest, FunctionThatEndsShowsNothing) {
    int runs = 0;
    EXPECT_TRUE(ErrorBox::Guard([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ErrorBoxGuardTest, Utf8TextOfTheError) {
    ErrorBox::Guard([] { throw std::runtime_error("\u041E\u0448\u0438\u0431\u043A\u0430"); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, QString::fromUtf8("\u041E\u0448\u0438\u0431\u043A\u0430."));
}

// A failure raised while a box is open (a timer ticking inside the box's loop) opens no second one.
TEST_F(ErrorBoxGuardTest, NoBoxInsideAnOpenBox) {
    ErrorBox::SetPresenter([this](const QString& boxTitle, const QString& text) {
        shown.emplace_back(boxTitle, text);
        // The inner Guard still catches the error and reports false, but presents nothing. Were it
        // to present, this lambda would call itself without end.
        EXPECT_FALSE(ErrorBox::Guard([] { throw std::runtime_error("again"); }));
    });
    ErrorBox::Show(QStringLiteral("first"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, QStringLiteral("first."));
    EXPECT_FALSE(ErrorBox::IsShowing());
}

TEST_F(ErrorBoxGuardTest, PresenterThatThrowsIsContained) {
    ErrorBox::SetPresenter([](const QString&, const QString&) { throw std::runtime_error("box"); });
    EXPECT_NO_THROW(ErrorBox::Show(QStringLiteral("x")));
    // The flag must drop even when the presenter throws; left up, it would keep later boxes from
    // being shown.
    EXPECT_FALSE(ErrorBox::IsShowing());
}

TEST(ErrorBoxModal, RealBoxShowsIconTitleTextAndOk) {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool showingInside = false;
    // Polls until the box is up, reads it and answers it.
    QTimer answer;
    // Show does not return until the box is closed, so the box can only be read from a timer that
    // fires inside its event loop. The timer has to be started before Show is called.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may not be up at the first tick; the next one tries again.
        if (box == nullptr) return;
        answer.stop();
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        showingInside = ErrorBox::IsShowing();
        // Closes the box and so lets Show return to the checks below.
        box->button(QMessageBox::Ok)->click();
    });
    constexpr int kPollMs = 20;
    answer.start(kPollMs);
    ErrorBox::Show(std::runtime_error("Unable to write to /x/mirtolan.ini"));
    EXPECT_EQ(title, ErrorBox::ApplicationTitle(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(text, QStringLiteral("Unable to write to /x/mirtolan.ini."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(showingInside);
    EXPECT_FALSE(ErrorBox::IsShowing());
}

// A path is the user's own text: a folder named like markup shows its name, not a big red heading.
TEST(ErrorBoxModal, RealBoxShowsMarkupInAPathAsTyped) {
    const QString path = QStringLiteral("/tmp/<h1>Big <font color=red>red/mirtolan.ini");
    QString labelText;
    // Starts at a value other than the expected PlainText, so the check fails if the label is
    // never found.
    Qt::TextFormat format = Qt::AutoText;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        answer.stop();
        // This is the object name Qt gives the text label inside a QMessageBox. The format is read
        // from the label because it decides whether the tags are drawn as typed.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            labelText = label->text();
            format = label->textFormat();
        }
        box->button(QMessageBox::Ok)->click();
    });
    constexpr int kPollMs = 20;
    answer.start(kPollMs);
    ErrorBox::Show(QStringLiteral("Unable to write to ") + path);
    EXPECT_EQ(labelText, QStringLiteral("Unable to write to ") + path + QChar(u'.'));
    EXPECT_EQ(format, Qt::PlainText);
}

}  // namespace

}  // namespace zuv

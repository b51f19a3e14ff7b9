#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "../settings/TempDir.h"
#include "ErrorBox.h"
#include "MainWindow.h"
#include "PictureBox.h"
#include "QuestionBox.h"
#include "Raster.h"
#include "ReferenceRenderer.h"
#include "AboutPanel.h"
#include "SettingsPanel.h"
#include "WholeNumber.h"

namespace zuv {

// Catches the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> urls;

public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

struct Shown {
    QString title;
    QString text;
};

// The real window over a settings folder of the test's making (mode 0755, so "nobody" can look
// inside), with the error box and the save question caught. The window is built by the test:
// Build() for a fresh folder, BuildWindow() over the folder as the test has left it.
class WindowFixture : public ::testing::Test {
protected:
    static constexpr int kMinSide = 449;  // the panel's 401 pixels and a margin of 24 each side
    static constexpr int kMaxSide = 8192;
    static constexpr QSize kDesignSize{592, 573};

    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ErrorBox::SetPresenter([this](const QString& title, const QString& text) { errors.push_back({title, text}); });
        QuestionBox::SetPresenter([this](const QString& title, const QString& text) {
            questions.push_back({title, text});
            if (answers.empty()) return false;
            const bool yes = answers.front();
            answers.pop_front();
            return yes;
        });
        NewFolder();
    }

    void TearDown() override {
        DestroyWindow();
        ErrorBox::SetPresenter({});
        QuestionBox::SetPresenter({});
        MainWindow::SetSettingsFolder(QString());
    }

    void DestroyWindow() {
        delete window;
        window = nullptr;
    }

    // A fresh, empty settings folder; the window over the old one goes first.
    void NewFolder() {
        DestroyWindow();
        folder_ = std::make_unique<zuv::test::TempDir>();
    }

    // A new window in a new settings folder, holding this settings file if one is given.
    void Build(const char* settingsFile = nullptr) {
        NewFolder();
        if (settingsFile != nullptr) WriteSettings(settingsFile);
        BuildWindow();
    }

    // Builds the window over the folder: the settings file chosen, the restore and the first show.
    void BuildWindow() {
        DestroyWindow();
        errors.clear();
        questions.clear();
        answers.clear();
        MainWindow::SetSettingsFolder(QString::fromStdString(Folder()));
        window = new MainWindow;
        stillDrawsAtConstruction = window->StillDraws();
        // Settle the focus first, away from the edits: an edit that takes or loses it changes
        // its format (0 shows empty), and with it its text, which redraws the still picture.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The panel comes one event-loop turn after the window's first paint.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->Panel() != nullptr; }));
        window->Panel()->StartButton()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    const std::string& Folder() const { return folder_->Path(); }
    std::string Path() const { return folder_->File("mirtolan.ini"); }
    void WriteSettings(const std::string& bytes) const { zuv::test::WriteFile(Path(), bytes); }
    std::string ReadSettings() const { return zuv::test::ReadFile(Path()); }

    // The user's way out: the close (which saves), then the destruction (which saves again when
    // the close could not).
    void CloseAndDestroy() {
        window->close();
        EXPECT_FALSE(window->isVisible());
        DestroyWindow();
    }

    // Closes and destroys the window when its save cannot happen: the close reports the file,
    // the destruction tries once more and reports it again, and nothing else is reported.
    void CloseAndDestroyReportingTheFileTwice() {
        window->close();
        EXPECT_EQ(ReportsOfTheFile(), 1);
        DestroyWindow();
        EXPECT_EQ(ReportsOfTheFile(), 2);
        EXPECT_EQ(errors.size(), 2u);
    }

    // The error texts caught so far that report this file, with the reason a refusal of the
    // program's own adds or without.
    int ReportsOfTheFile() const {
        const QString plain = QString::fromStdString("Unable to write to " + Path());
        int count = 0;
        for (const Shown& shown : errors)
            count += shown.text == plain + "." || (shown.text.startsWith(plain + ": ") && shown.text.endsWith("."));
        return count;
    }

    // The window at a size it may take; unless full screen, square at the size the size edit
    // tells, or at the design size when the show stopped before the size (a multiplier the show
    // could not load). A size text that is no whole number leaves the window at whatever size it had.
    ::testing::AssertionResult SaneWindow() const {
        const QSize size = window->size();
        if (size.width() < kMinSide || size.height() < kMinSide || size.width() > kMaxSide || size.height() > kMaxSide)
            return ::testing::AssertionFailure() << "window " << size.width() << " x " << size.height();
        if (!window->isVisible()) return ::testing::AssertionFailure() << "window not shown";
        if (window->Panel()->FullScreenBox()->isChecked()) return ::testing::AssertionSuccess();
        if (size == kDesignSize) return ::testing::AssertionSuccess();
        int saved = 0;
        try {
            saved = WholeNumber::Parse(window->Panel()->SizeEdit()->text());
        } catch (const std::exception&) {
            return ::testing::AssertionSuccess();  // no size to apply: the window keeps the one it had
        }
        if (size != QSize(saved, saved))
            return ::testing::AssertionFailure()
                   << "window " << size.width() << " x " << size.height() << " but the size edit shows " << saved;
        return ::testing::AssertionSuccess();
    }

    // The still picture the engine's oracle draws at the picture's present size.
    static zuv::Raster ExpectedStill(int width, int height, std::int32_t mKr, std::int32_t mZel, std::int32_t mGol) {
        zuv::Raster raster(width, height);
        zuv::ReferenceRenderer::RenderStill(raster, {.blue = mKr, .green = mGol, .red = mZel});
        return raster;
    }

    // The same colours, pixel by pixel, whatever the two layouts (the window keeps 32 bits a
    // pixel, the oracle draws 24); the padding and the unused fourth byte are nobody's business.
    static ::testing::AssertionResult SamePixels(const zuv::Raster& actual, const zuv::Raster& expected) {
        if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
            return ::testing::AssertionFailure() << "size " << actual.Width() << " x " << actual.Height()
                                                 << ", expected " << expected.Width() << " x " << expected.Height();
        }
        const std::size_t actualStep = zuv::BytesPerPixel(actual.Layout());
        const std::size_t expectedStep = zuv::BytesPerPixel(expected.Layout());
        for (int y = 0; y < actual.Height(); ++y) {
            const std::uint8_t* a = actual.Row(y);
            const std::uint8_t* e = expected.Row(y);
            for (int x = 0; x < actual.Width(); ++x, a += actualStep, e += expectedStep) {
                if (!std::equal(a, a + 3, e))
                    return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The picture holds the still spiral of these multipliers.
    ::testing::AssertionResult ShowsStill(std::int32_t mKr, std::int32_t mZel, std::int32_t mGol) const {
        const zuv::Raster& bitmap = window->Picture()->Bitmap();
        return SamePixels(bitmap, ExpectedStill(bitmap.Width(), bitmap.Height(), mKr, mZel, mGol));
    }

    MainWindow* window = nullptr;
    int stillDrawsAtConstruction = 0;
    std::vector<Shown> errors;
    std::vector<Shown> questions;
    std::deque<bool> answers;  // Yes = true; an empty queue answers No

private:
    std::unique_ptr<zuv::test::TempDir> folder_;
};

// A fixture whose window is built before each test, in a fresh folder.
class BuiltWindowFixture : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        Build();
    }
};

}  // namespace zuv

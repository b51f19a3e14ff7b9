#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "ErrorBox.h"
#include "PictureBox.h"
#include "QuestionBox.h"
#include "Raster.h"
#include "ReferenceRenderer.h"
#include "TForm1.h"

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

// A fresh form in a fresh settings folder, with the error box and the save question caught.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ErrorBox::SetPresenter([this](const QString& title, const QString& text) {
            errors.push_back({title, text});
        });
        QuestionBox::SetPresenter([this](const QString& title, const QString& text) {
            questions.push_back({title, text});
            if (answers.empty()) return false;
            const bool yes = answers.front();
            answers.pop_front();
            return yes;
        });
        Build();
    }

    void TearDown() override {
        delete Form1;
        EXPECT_EQ(Form1, nullptr);
        ErrorBox::SetPresenter({});
        QuestionBox::SetPresenter({});
        TForm1::SetSettingsFolder(QString());
    }

    // A new form in a new settings folder, holding this settings file if one is given.
    void Build(const char* settingsFile = nullptr) {
        delete Form1;
        errors.clear();
        questions.clear();
        answers.clear();
        folder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder_->isValid());
        if (settingsFile != nullptr) {
            QFile file(SettingsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(settingsFile);
        }
        TForm1::SetSettingsFolder(folder_->path());
        form = new TForm1;
        ASSERT_EQ(Form1, form);
        runsAtConstruction = form->AstartRuns();
        // Settle the focus first, away from the edits: an edit that takes or loses it changes
        // its format (0 shows empty), and with it its text, which redraws the still picture.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->BitBtn1->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    QString SettingsPath() const { return QDir(Folder()).filePath("mirtolan.ini"); }

    QByteArray SettingsFile() const {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString Folder() const { return folder_->path(); }

    // The still picture the engine's oracle draws at the picture's present size.
    static zuv::Raster ExpectedStill(int width, int height, std::int32_t mKr, std::int32_t mZel,
                                     std::int32_t mGol) {
        zuv::Raster raster(width, height);
        zuv::ReferenceRenderer::RenderStill(raster, {.blue = mKr, .green = mGol, .red = mZel});
        return raster;
    }

    // Pixel bytes equal, row by row; the padding is nobody's business.
    static ::testing::AssertionResult SamePixels(const zuv::Raster& actual, const zuv::Raster& expected) {
        if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
            return ::testing::AssertionFailure()
                   << "size " << actual.Width() << " x " << actual.Height() << ", expected "
                   << expected.Width() << " x " << expected.Height();
        }
        const auto rowBytes = static_cast<std::size_t>(actual.Width()) * 3;
        for (int y = 0; y < actual.Height(); ++y) {
            if (!std::equal(actual.Row(y), actual.Row(y) + rowBytes, expected.Row(y))) {
                return ::testing::AssertionFailure() << "row " << y << " differs";
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The picture holds the still spiral of the edits' present values.
    ::testing::AssertionResult ShowsStill(std::int32_t mKr, std::int32_t mZel, std::int32_t mGol) const {
        const zuv::Raster& bitmap = form->Izuv->Bitmap();
        return SamePixels(bitmap, ExpectedStill(bitmap.Width(), bitmap.Height(), mKr, mZel, mGol));
    }

    TForm1* form = nullptr;
    int runsAtConstruction = 0;
    std::vector<Shown> errors;
    std::vector<Shown> questions;
    std::deque<bool> answers;  // Yes = true; an empty queue answers No

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

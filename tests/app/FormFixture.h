#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <QLocale>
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
        ASSERT_TRUE(folder_.isValid());
        TForm1::SetSettingsFolder(folder_.path());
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
        form = new TForm1;
        ASSERT_EQ(Form1, form);
    }

    void TearDown() override {
        delete Form1;
        EXPECT_EQ(Form1, nullptr);
        ErrorBox::SetPresenter({});
        QuestionBox::SetPresenter({});
        TForm1::SetSettingsFolder(QString());
    }

    QString Folder() const { return folder_.path(); }

    // The still picture the engine's oracle draws at the picture's present size.
    static zuv::Raster ExpectedStill(int width, int height, std::int32_t mKr, std::int32_t mZel,
                                     std::int32_t mGol) {
        zuv::Raster raster(width, height);
        zuv::ReferenceRenderer::RenderStill(raster, mKr, mGol, mZel);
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
    std::vector<Shown> errors;
    std::vector<Shown> questions;
    std::deque<bool> answers;  // Yes = true; an empty queue answers No

private:
    QTemporaryDir folder_;
};

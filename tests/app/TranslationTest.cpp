/*
 * Tests the choice of interface language at three levels: the lookup functions alone, the main
 * window built inside the test process, and a started copy of the program. The function tests pass
 * a locale and folders and read back the result and the translator. The window tests install the
 * translator before the window is built and take it out after the window is gone. An installed
 * translator belongs to the whole application object, so a test that leaves one behind would
 * change the texts later tests see.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

#include <string>
#include <utility>
#include <vector>

#include "RealProgram.h"
#include "Translation.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

const QString kBuildFolder = QStringLiteral(ZUV_TEST_TRANSLATIONS_DIR);

TEST(Translation, FoldersAreTheInstalledOneThenTheProgramsOwn) {
    const struct {
        const char* program;
        // The comparison includes the order. The first folder replaces the last part of the
        // program's path: /usr/bin gives /usr/share/zuv/translations.
        QStringList folders;
    } cases[] = {
        {"/usr/bin", {"/usr/share/zuv/translations", "/usr/bin"}},
        {"/home/u/.local/bin", {"/home/u/.local/share/zuv/translations", "/home/u/.local/bin"}},
        {"/home/u/zuv/build/app", {"/home/u/zuv/build/share/zuv/translations", "/home/u/zuv/build/app"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zuv::TranslationFolders(c.program), c.folders) << c.program;
    }
}

// Russian and C keep the program's own texts; every other language without a file of its own
// gets the English one.
TEST(Translation, RussianAndCKeepTheirOwnTextsOtherLanguagesGetEnglish) {
    const struct {
        QLocale locale;
        bool found;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), true},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), true},
        {QLocale(QLocale::Russian, QLocale::Russia), false},
        {QLocale(QLocale::Russian, QLocale::Ukraine), false},
        {QLocale(QLocale::German, QLocale::Germany), true},
        {QLocale(QLocale::French, QLocale::France), true},
        {QLocale(QLocale::Chinese, QLocale::China), true},
        {QLocale::c(), false},
    };
    for (const auto& c : cases) {
        // A fresh translator for each case, so the language read below cannot come from an earlier
        // one.
        QTranslator translator;
        // A folder without translations first, as for a program that was never installed.
        EXPECT_EQ(zuv::InstallTranslation(translator, c.locale, {"/nonexistent", kBuildFolder}), c.found)
            << c.locale.name().toStdString();
        if (c.found) {
            // German, French and Chinese report "en" too, which shows that the English file was
            // loaded in their place.
            EXPECT_EQ(translator.language(), "en") << c.locale.name().toStdString();
        }
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(Translation, NoFileAnywhereKeepsTheRussianTexts) {
    QTranslator translator;
    // German would take the English file, so the false here comes from the missing file and not
    // from a language that keeps its own texts.
    EXPECT_FALSE(zuv::InstallTranslation(translator, QLocale(QLocale::German, QLocale::Germany), {"/nonexistent"}));
    EXPECT_TRUE(translator.isEmpty());
}

bool HasCyrillic(const QString& text) {
    // One letter from U+0400 to U+04FF is enough, so a half-translated text is caught as well.
    // Static, because the pattern is reused for many captions.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// The real window with the English translation installed, as main installs it.
class EnglishWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        // The base builds no window here, so the translator is in place before a test calls
        // Build().
        WindowFixture::SetUp();
        ASSERT_TRUE(
            zuv::InstallTranslation(translator_, QLocale(QLocale::English, QLocale::UnitedStates), {kBuildFolder}));
    }
    void TearDown() override {
        // The window goes first: removing a translator sends a language change to the widgets
        // still alive.
        WindowFixture::TearDown();
        QCoreApplication::removeTranslator(&translator_);
    }

    // Meant for the moment between two windows. The removal in TearDown then finds nothing to do.
    void UseRussian() { QCoreApplication::removeTranslator(&translator_); }

private:
    // The application keeps just a pointer to it, so it has to live as long as it is installed.
    QTranslator translator_;
};

TEST_F(EnglishWindowTest, CaptionsAboutTextAndQuestionAreEnglish) {
    Build();
    EXPECT_EQ(window->windowTitle(), "Zuv");
    EXPECT_EQ(window->Panel()->StartButton()->text(), "Start !");
    EXPECT_EQ(window->Panel()->DriftKrRadio()->text(), "Change");
    EXPECT_EQ(window->Panel()->About()->CloseButton()->text(), "Close");
    const QStringList about = window->Panel()->About()->Text()->toPlainText().split('\n');
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(about.size(), 7);
    EXPECT_EQ(about[4], "Click here to go");
    EXPECT_EQ(about[5], " to the home page");
    // Every caption, so that a text left out of the translation shows here.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        EXPECT_FALSE(HasCyrillic(label->text())) << label->text().toStdString();
    }
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(HasCyrillic(button->text())) << button->text().toStdString();
    }
    // The about text sits in a text edit, which neither loop above visits.
    EXPECT_FALSE(HasCyrillic(window->Panel()->About()->Text()->toPlainText()));

    // With a drift chosen, starting and then clicking the picture brings up the save question
    // once. No answer is queued, so the fixture answers No.
    QTest::mouseClick(window->Panel()->DriftGolRadio(), Qt::LeftButton);
    QTest::mouseClick(window->Panel()->StartButton(), Qt::LeftButton);
    QTest::mouseClick(window->Picture(), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Saving the colour scheme");
    EXPECT_EQ(questions[0].text, "Save the palette ?");
    EXPECT_TRUE(errors.empty());
}

// The file stores values, never captions: the same panel writes the same bytes in both languages.
TEST_F(EnglishWindowTest, SettingsFileIsTheSameInBothLanguages) {
    QString title;
    const auto saved = [this, &title] {
        Build("[TForm1]\nCvar_Text=3\nkr_Value=7\ncizmz_Checked=True\nCves_Checked=False\n");
        // Taken now, because the window no longer exists when the lambda returns.
        title = window->windowTitle();
        window->SetEditValue(window->Panel()->GolEdit(), 12.5L);
        CloseAndDestroy();
        return ReadSettings();
    };
    const std::string english = saved();
    // The two titles prove that the runs differed in language; without them equal files would
    // prove little.
    EXPECT_EQ(title, "Zuv");
    UseRussian();
    EXPECT_EQ(saved(), english);
    EXPECT_EQ(title, QString::fromUtf8("Зув"));
    EXPECT_NE(english.find("Cvar_Text=3"), std::string::npos);
    EXPECT_TRUE(errors.empty());
}

// The real program picks its language from the locale's variables, as the desktop sets them.
TEST(Translation, RealProgramFollowsTheLocale) {
    const struct {
        // LC_ALL outranks LC_MESSAGES, which outranks LANG. In LANGUAGE, "de:ru" passes over
        // German and gives the Russian title, although LANG=de_DE.UTF-8 alone gives the English
        // one.
        std::vector<std::pair<const char*, const char*>> variables;
        const char* title;
    } cases[] = {
        {{}, "Зув"},
        {{{"LANG", "C"}}, "Зув"},
        {{{"LANG", "ru_RU.UTF-8"}}, "Зув"},
        {{{"LANG", "en_US.UTF-8"}}, "Zuv"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, "Zuv"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}}, "Зув"},
        // C.UTF-8 is the C locale in UTF-8: the program's own texts, as under C.
        {{{"LANG", "C.UTF-8"}}, "Зув"},
        {{{"LANG", "POSIX"}}, "Зув"},
        {{{"LANG", "de_DE.UTF-8"}}, "Zuv"},
        {{{"LANG", "fr_FR.UTF-8"}}, "Zuv"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}}, "Зув"},
        // LANGUAGE in its order: the first language the program speaks wins.
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:ru"}}, "Зув"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ru:en"}}, "Зув"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "fr:en"}}, "Zuv"},
    };
    for (const auto& c : cases) {
        RealProgram program;
        ASSERT_TRUE(program.Copied());
        std::string trace;
        for (const auto& [name, value] : c.variables) {
            // Has to come before Start, as a process receives its environment when it is started.
            program.Environment().insert(name, value);
            trace += std::string(name) + "=" + value + " ";
        }
        SCOPED_TRACE(trace);
        program.Start({});
        EXPECT_EQ(program.WindowTitle(), QString::fromUtf8(c.title));
    }
}

}  // namespace

}  // namespace zuv

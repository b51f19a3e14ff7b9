#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <functional>
#include <string>

#include "CalcEdit.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

using WindowSettingsTest = BuiltWindowFixture;

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

QStringList Lines(const std::string& text) {
    QStringList lines = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).split('\n');
    for (QString& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

TEST_F(WindowSettingsTest, WithoutAFolderGivenTheFileLiesBesideTheProgram) {
    DestroyWindow();
    MainWindow::SetSettingsFolder(QString());
    window = new MainWindow;
    EXPECT_EQ(QString::fromStdString(window->Store().filePath),
              QCoreApplication::applicationDirPath() + "/mirtolan.ini");
    window->Store().filePath = Path();  // not beside the test program
}

TEST_F(WindowSettingsTest, FirstRunWritesTheStartUpValuesOnClose) {
    EXPECT_FALSE(std::filesystem::exists(Path()));  // nothing is written at start
    Click(window->Panel()->QuitButton());
    EXPECT_FALSE(window->isVisible());
    const QStringList expected{
        "[TForm1]",          "FormVersion=0",       "Cvar_Text=1",         "kr_Value=0",          "zel_Value=1",
        "gol_Value=250",     "cizmg_Checked=False", "cizmk_Checked=False", "cizmz_Checked=False", "Eh_Text=600",
        "Cves_Checked=False"};
    EXPECT_EQ(Lines(ReadSettings()), expected);
    EXPECT_TRUE(errors.empty());
}

// A change on the panel is in the file a moment later, before any close, so a crash after it
// keeps it; nothing is written at start for the values the file gave.
TEST_F(WindowSettingsTest, AChangeIsSavedSoonWithoutAClose) {
    const struct {
        const char* name;
        std::function<void(MainWindow&)> change;
        const char* line;
    } cases[] = {
        {"+", [](MainWindow& w) { Click(w.Panel()->GrowButton()); }, "Eh_Text=650"},
        {"a drift radio", [](MainWindow& w) { Click(w.Panel()->DriftGolRadio()); }, "cizmg_Checked=True"},
        {"a multiplier typed",
         [](MainWindow& w) {
             QLineEdit* edit = w.Panel()->KrEdit()->LineEdit();
             edit->setFocus();
             edit->selectAll();
             QTest::keyClicks(edit, "77");
         },
         "kr_Value=77"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        QTest::qWait(800);
        EXPECT_FALSE(std::filesystem::exists(Path()));
        c.change(*window);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::filesystem::exists(Path()) && Lines(ReadSettings()).contains(QString::fromUtf8(c.line));
            },
            3000));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(WindowSettingsTest, SavedSizeAtStartUp) {
    struct Case {
        const char* sizeText;
        QRect window;
        const char* sizeTextAfter;
        QSize picture;
        QPoint panel;
    };
    const Case cases[] = {
        {"650", {187, 59, 650, 650}, "650", {650, 650}, {124, 232}},
        {"600", {212, 84, 600, 600}, "600", {600, 600}, {96, 200}},
        // No whole number: the show stops before the size, so the design size, and no message.
        {"abc", {216, 97, 592, 573}, "abc", {600, 600}, {96, 200}},
        {"0", {287, 159, kMinSide, kMinSide}, "449", {kMinSide, kMinSide}, {24, 132}},
        {"-40", {287, 159, kMinSide, kMinSide}, "449", {kMinSide, kMinSide}, {24, 132}},
        // Past the screen: the panel in the middle of the part on the screen.
        {"100000", {0, 0, 8192, 8192}, "8192", {8192, 8192}, {311, 291}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeText);
        const std::string file = std::string("[TForm1]\nEh_Text=") + c.sizeText + "\n";
        Build(file.c_str());
        EXPECT_EQ(window->geometry(), c.window);
        EXPECT_EQ(window->Panel()->SizeEdit()->text(), c.sizeTextAfter);
        // Picture and panel follow the start-up size, as after a size button.
        EXPECT_EQ(window->Picture()->size(), c.picture);
        EXPECT_EQ(window->Picture()->Bitmap().Width(), c.picture.width());
        EXPECT_EQ(window->Picture()->Bitmap().Height(), c.picture.height());
        EXPECT_EQ(window->Panel()->pos(), c.panel);
        EXPECT_TRUE(ShowsStill(0, 1, 250));
        EXPECT_FALSE(window->SizeLocked());
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(WindowSettingsTest, SavedFullScreenOpensFullScreen) {
    Build("[TForm1]\nEh_Text=650\nCves_Checked=True\n");
    EXPECT_TRUE(window->Panel()->FullScreenBox()->isChecked());
    EXPECT_TRUE(window->SizeLocked());
    EXPECT_EQ(window->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_EQ(window->Picture()->size(), QSize(1024, 768));
    EXPECT_EQ(window->Panel()->pos(), QPoint(311, 291));
    EXPECT_EQ(window->Panel()->SizeEdit()->text(), "650");  // kept, not applied
    EXPECT_EQ(stillDrawsAtConstruction, 1);                 // the show's own drawing, at the screen's size
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    EXPECT_TRUE(window->Store().active);

    Click(window->Panel()->FullScreenBox());
    EXPECT_EQ(window->geometry(), QRect(187, 59, 650, 650));
}

TEST_F(WindowSettingsTest, RestoredChangeRadioTurnsAZeroIntoTenWhichIsSaved) {
    Build("[TForm1]\nkr_Value=0\ncizmk_Checked=True\n");
    EXPECT_TRUE(window->Panel()->DriftKrRadio()->isChecked());
    EXPECT_FALSE(window->Panel()->NoDriftRadio()->isChecked());
    EXPECT_EQ(window->Panel()->KrEdit()->Value(), 10);
    EXPECT_TRUE(ShowsStill(10, 1, 250));
    EXPECT_EQ(window->State().shares.blue, 10);  // the show loads the shares after the restore
    Click(window->Panel()->QuitButton());
    EXPECT_TRUE(Lines(ReadSettings()).contains("kr_Value=10"));
    EXPECT_TRUE(Lines(ReadSettings()).contains("cizmk_Checked=True"));
}

TEST_F(WindowSettingsTest, TwoRestoredChangeRadiosLeaveTheLaterOneChosen) {
    // A hand-edited file: the store restores the gol radio, then the kr one, then the zel one.
    struct Case {
        const char* file;
        QRadioButton* (SettingsPanel::*chosen)() const;
        long double kr, zel, gol;
    } cases[] = {
        {"[TForm1]\ngol_Value=0\ncizmg_Checked=True\ncizmk_Checked=True\n", &SettingsPanel::DriftKrRadio, 10, 1, 10},
        {"[TForm1]\ncizmk_Checked=True\ncizmz_Checked=True\n", &SettingsPanel::DriftZelRadio, 10, 1, 250},
        {"[TForm1]\ncizmz_Checked=True\ncizmg_Checked=True\n", &SettingsPanel::DriftZelRadio, 0, 1, 250},
    };
    for (const Case& c : cases) {
        Build(c.file);
        EXPECT_TRUE((window->Panel()->*c.chosen)()->isChecked()) << c.file;
        EXPECT_FALSE(window->Panel()->NoDriftRadio()->isChecked()) << c.file;
        EXPECT_EQ(window->Panel()->KrEdit()->Value(), c.kr) << c.file;
        EXPECT_EQ(window->Panel()->ZelEdit()->Value(), c.zel) << c.file;
        EXPECT_EQ(window->Panel()->GolEdit()->Value(), c.gol) << c.file;
    }
}

TEST_F(WindowSettingsTest, SizeChangeDoesNotReadTheFileAgain) {
    Build("[TForm1]\ngol_Value=7\nCvar_Text=3\n");
    ASSERT_EQ(window->Panel()->GolEdit()->Value(), 7);
    window->SetEditValue(window->Panel()->GolEdit(), 99);
    window->Panel()->VariantBox()->setEditText("2");
    Click(window->Panel()->GrowButton());
    Click(window->Panel()->FullScreenBox());
    Click(window->Panel()->FullScreenBox());
    EXPECT_EQ(window->Panel()->GolEdit()->Value(), 99);
    EXPECT_EQ(window->Panel()->VariantBox()->currentText(), "2");
    EXPECT_TRUE(window->Store().active);
}

TEST_F(WindowSettingsTest, FailuresDuringTheFirstShowAreSilent) {
    // The restored multiplier's redraw fails, and so does the show's load of the shares.
    Build("[TForm1]\nkr_Value=1E30\nEh_Text=650\n");
    EXPECT_EQ(window->Panel()->KrEdit()->Value(), 1e30L);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window->geometry(), QRect(216, 97, 592, 573));  // the show stopped before the size
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowSettingsTest, FileThatCannotBeWrittenIsReportedAtCloseAndAtDestroy) {
    const std::string path = Folder() + "/missing/mirtolan.ini";
    window->Store().filePath = path;
    Click(window->Panel()->QuitButton());
    EXPECT_FALSE(window->isVisible());  // the close goes on
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, QString::fromStdString("Unable to write to " + path + "."));
    DestroyWindow();
    EXPECT_EQ(errors.size(), 2u);  // tried once more as the window goes
}

// A run that changes nothing gives back, byte for byte, a file with a byte-order mark, CR line
// ends and a variant text in CP1251, which the window shows as UTF-8 could not.
TEST_F(WindowSettingsTest, ARunThatChangesNothingKeepsTheFileByteForByte) {
    const std::string file =
        "\xef\xbb\xbf[TForm1]\rFormVersion=0\rCvar_Text=\xc2\xe0\xf0\rkr_Value=0\r"
        "zel_Value=1\rgol_Value=250\rcizmg_Checked=False\rcizmk_Checked=False\r"
        "cizmz_Checked=False\rEh_Text=650\rCves_Checked=False\r";
    Build(file.c_str());
    EXPECT_EQ(window->size(), QSize(650, 650));  // read, not ignored
    Click(window->Panel()->QuitButton());
    EXPECT_EQ(ReadSettings(), file);
    EXPECT_TRUE(errors.empty());
}

}  // namespace

}  // namespace zuv

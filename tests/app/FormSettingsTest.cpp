/*
 * Checks which settings a form takes from its file at start and which it writes back when it
 * closes. A test hands a file text to Build, which puts it in a fresh folder and makes a new form
 * over it; the restored values then show in the controls, the window's place, the picture and the
 * loaded shares. A click on Button3 closes the form and saves, after which SettingsFile reads the
 * result back. The window places expected here hold for a screen of 1024 x 768.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>

#include "CalcEdit.h"
#include "FormFixture.h"

namespace {

using FormSettingsTest = FormFixture;

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// Splits a settings file into lines whichever line end it uses: "a\r\nb\r\n" becomes "a" and "b".
// Only the one empty piece after the last line end goes; blank lines elsewhere stay and make a
// comparison fail. An empty file gives an empty list.
QStringList Lines(const QByteArray& text) {
    QStringList lines = QString::fromLatin1(text).split('\n');
    for (QString& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

TEST_F(FormSettingsTest, WithoutAFolderGivenTheFileLiesBesideTheProgram) {
    // The path is settled while a form is made, so the one from SetUp has to go and a new one
    // follow once the folder is cleared.
    delete Form1;
    TForm1::SetSettingsFolder(QString());
    form = new TForm1;
    EXPECT_EQ(QString::fromStdString(form->Fs1.IniFileName),
              QCoreApplication::applicationDirPath() + "/mirtolan.ini");
    form->Fs1.IniFileName = SettingsPath().toStdString();  // not beside the test program
}

TEST_F(FormSettingsTest, FirstRunWritesTheStartUpValuesOnClose) {
    EXPECT_TRUE(SettingsFile().isEmpty());  // nothing is written at start
    Click(form->Button3);
    EXPECT_FALSE(form->isVisible());
    const QStringList expected{"[TForm1]",          "FormVersion=0",       "Cvar_Text=1",
                               "kr_Value=0",        "zel_Value=1",         "gol_Value=250",
                               "cizmg_Checked=False", "cizmk_Checked=False", "cizmz_Checked=False",
                               "Eh_Text=600",       "Cves_Checked=False"};
    EXPECT_EQ(Lines(SettingsFile()), expected);
    EXPECT_TRUE(errors.empty());
}

// Sides are held to 1 to 8192 and the window is centred, with 0 as its lowest left and top: 650
// gives (1024 - 650) / 2 = 187 and (768 - 650) / 2 = 59, while 8192 ends at 0, 0. The panel is
// centred likewise, (650 - 401) / 2 = 124 with the half cut, but at 600 it keeps its design place.
TEST_F(FormSettingsTest, SavedSizeAtStartUp) {
    struct Case {
        const char* eh;
        QRect window;
        const char* ehAfter;
        QSize picture;
        QPoint panel;
    };
    const Case cases[] = {
        {"650", {187, 59, 650, 650}, "650", {650, 650}, {124, 232}},
        {"600", {212, 84, 600, 600}, "600", {600, 600}, {96, 200}},
        // No whole number: the show stops before the size, so the design size, and no message.
        {"abc", {216, 97, 592, 573}, "abc", {600, 600}, {96, 200}},
        {"0", {511, 383, 1, 1}, "1", {1, 1}, {-200, -92}},
        {"-40", {511, 383, 1, 1}, "1", {1, 1}, {-200, -92}},
        {"100000", {0, 0, 8192, 8192}, "8192", {8192, 8192}, {3895, 4003}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eh);
        const std::string file = std::string("[TForm1]\nEh_Text=") + c.eh + "\n";
        Build(file.c_str());
        EXPECT_EQ(form->geometry(), c.window);
        EXPECT_EQ(form->Eh->text(), c.ehAfter);
        // Picture and panel follow the start-up size, as after a size button.
        EXPECT_EQ(form->Izuv->size(), c.picture);
        EXPECT_EQ(form->Izuv->Bitmap().Width(), c.picture.width());
        EXPECT_EQ(form->Izuv->Bitmap().Height(), c.picture.height());
        EXPECT_EQ(form->pnast->pos(), c.panel);
        EXPECT_TRUE(ShowsStill(0, 1, 250));
        EXPECT_FALSE(form->SizeLocked);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(FormSettingsTest, SavedFullScreenOpensFullScreen) {
    Build("[TForm1]\nEh_Text=650\nCves_Checked=True\n");
    EXPECT_TRUE(form->Cves->isChecked());
    EXPECT_TRUE(form->SizeLocked);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_EQ(form->Izuv->size(), QSize(1024, 768));
    EXPECT_EQ(form->pnast->pos(), QPoint(311, 291));
    EXPECT_EQ(form->Eh->text(), "650");  // kept, not applied
    EXPECT_EQ(runsAtConstruction, 1);    // the show's own drawing, at the screen's size
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    EXPECT_TRUE(form->Fs1.Active);

    // Full screen goes off, and only now is the kept 650 applied.
    Click(form->Cves);
    EXPECT_EQ(form->geometry(), QRect(187, 59, 650, 650));
}

TEST_F(FormSettingsTest, RestoredChangeRadioTurnsAZeroIntoTenWhichIsSaved) {
    Build("[TForm1]\nkr_Value=0\ncizmk_Checked=True\n");
    EXPECT_TRUE(form->cizmk->isChecked());
    EXPECT_FALSE(form->Rb1->isChecked());
    EXPECT_EQ(form->kr->Value(), 10);
    EXPECT_TRUE(ShowsStill(10, 1, 250));
    EXPECT_EQ(form->State.shares.blue, 10);  // the show loads the shares after the restore
    Click(form->Button3);
    EXPECT_TRUE(Lines(SettingsFile()).contains("kr_Value=10"));
    EXPECT_TRUE(Lines(SettingsFile()).contains("cizmk_Checked=True"));
}

// A restored radio runs its zero-to-ten step even if a later one takes the choice away: in the
// first case cizmg turns gol from 0 into 10, then cizmk does the same to kr and stays chosen. The
// third case shows that the order in the file does not matter.
TEST_F(FormSettingsTest, TwoRestoredChangeRadiosLeaveTheLaterOneChosen) {
    // A hand-edited file: the store restores cizmg, then cizmk, then cizmz.
    struct Case {
        const char* file;
        // A pointer to member, because Build makes another form for each case and a plain widget
        // pointer would dangle.
        QRadioButton* TForm1::*chosen;
        long double kr, zel, gol;
    } cases[] = {
        {"[TForm1]\ngol_Value=0\ncizmg_Checked=True\ncizmk_Checked=True\n", &TForm1::cizmk, 10, 1, 10},
        {"[TForm1]\ncizmk_Checked=True\ncizmz_Checked=True\n", &TForm1::cizmz, 10, 1, 250},
        {"[TForm1]\ncizmz_Checked=True\ncizmg_Checked=True\n", &TForm1::cizmz, 0, 1, 250},
    };
    for (const Case& c : cases) {
        Build(c.file);
        EXPECT_TRUE((form->*c.chosen)->isChecked()) << c.file;
        EXPECT_FALSE(form->Rb1->isChecked()) << c.file;
        EXPECT_EQ(form->kr->Value(), c.kr) << c.file;
        EXPECT_EQ(form->zel->Value(), c.zel) << c.file;
        EXPECT_EQ(form->gol->Value(), c.gol) << c.file;
    }
}

TEST_F(FormSettingsTest, SizeChangeDoesNotReadTheFileAgain) {
    Build("[TForm1]\ngol_Value=7\nCvar_Text=3\n");
    ASSERT_EQ(form->gol->Value(), 7);
    // Both new values differ from the file's 7 and 3, so a second read would show.
    form->SetEditValue(form->gol, 99);
    form->Cvar->setEditText("2");
    Click(form->Button4);
    Click(form->Cves);
    Click(form->Cves);
    EXPECT_EQ(form->gol->Value(), 99);
    EXPECT_EQ(form->Cvar->currentText(), "2");
    EXPECT_TRUE(form->Fs1.Active);
}

TEST_F(FormSettingsTest, FailuresDuringTheFirstShowAreSilent) {
    // The restored multiplier's redraw fails, and so does the show's load of the shares.
    Build("[TForm1]\nkr_Value=1E30\nEh_Text=650\n");
    EXPECT_EQ(form->kr->Value(), 1e30L);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form->geometry(), QRect(216, 97, 592, 573));  // the show stopped before the size
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormSettingsTest, FileThatCannotBeWrittenIsReportedAtCloseAndAtDestroy) {
    const std::string path = (Folder() + "/missing/mirtolan.ini").toStdString();
    form->Fs1.IniFileName = path;
    Click(form->Button3);
    EXPECT_FALSE(form->isVisible());  // the close goes on
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, QString::fromStdString("Unable to write to " + path + "."));
    delete Form1;
    EXPECT_EQ(errors.size(), 2u);  // tried once more as the window goes
}

}  // namespace

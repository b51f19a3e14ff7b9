#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdint>
#include <stdexcept>

#include "CalcEdit.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

using DriftTest = BuiltWindowFixture;

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// One channel of the drift, as the tests name it.
struct Channel {
    const char* name;
    QRadioButton* (SettingsPanel::*radio)() const;
    CalcEdit* (SettingsPanel::*edit)() const;
    std::int32_t zuv::ColourShares::*share;  // the byte it drives, in the shares and the memory
};

const Channel kChannels[] = {
    {"kr", &SettingsPanel::DriftKrRadio, &SettingsPanel::KrEdit, &zuv::ColourShares::blue},
    {"zel", &SettingsPanel::DriftZelRadio, &SettingsPanel::ZelEdit, &zuv::ColourShares::red},
    {"gol", &SettingsPanel::DriftGolRadio, &SettingsPanel::GolEdit, &zuv::ColourShares::green},
};

// ---------------------------------------------------------------------------------------
// The drift tick

TEST_F(DriftTest, FullCycleDownToZeroAndBackToTheEditsValue) {
    for (const Channel& c : kChannels) {
        SCOPED_TRACE(c.name);
        Build();  // a fresh window and generator for each channel
        window->SetEditValue((window->Panel()->*c.edit)(), 250);
        Click((window->Panel()->*c.radio)());
        zuv::Random mirror = window->Generator();

        // First tick loads 250 from the edit and draws below it; then each draw goes below
        // the one before, down to 0, which holds for one tick before the cycle starts over.
        std::int32_t bound = 250;
        int ticks = 0;
        bool sawZero = false;
        while (!sawZero) {
            ASSERT_LT(++ticks, 300);
            const std::int32_t expected = mirror(bound);
            window->DriftShares();
            ASSERT_EQ(window->State().shares.*c.share, expected);
            ASSERT_EQ(window->State().drifted.*c.share, expected);
            ASSERT_LT(expected, bound);
            sawZero = expected == 0;
            bound = expected;
        }
        const std::int32_t restart = mirror(250);
        window->DriftShares();
        EXPECT_EQ(window->State().shares.*c.share, restart);
        EXPECT_EQ((window->Panel()->*c.edit)()->Value(), 250);  // the tick touches no control
    }
}

TEST_F(DriftTest, OtherChannelsHoldTheirMemory) {
    Click(window->Panel()->DriftGolRadio());  // gol drifts; kr (0) and zel (1) do not
    window->DriftShares();
    EXPECT_EQ(window->State().shares.blue, 0);
    EXPECT_EQ(window->State().shares.red, 1);
    EXPECT_EQ(window->State().drifted.red, 1);

    // zel's memory, 1, now wins over its edit at every tick; kr's, 0, never does.
    window->SetEditValue(window->Panel()->ZelEdit(), 40);
    window->SetEditValue(window->Panel()->KrEdit(), 30);
    Click(window->Panel()->StartButton());
    EXPECT_EQ(window->State().shares.red, 40);  // Start loads the edits
    EXPECT_EQ(window->State().shares.blue, 30);
    window->DriftShares();
    EXPECT_EQ(window->State().shares.red, 1);
    EXPECT_EQ(window->State().shares.blue, 30);
    EXPECT_EQ(window->State().drifted.blue, 30);
    window->SetEditValue(window->Panel()->KrEdit(), 31);
    window->DriftShares();
    EXPECT_EQ(window->State().shares.blue, 30);
}

TEST_F(DriftTest, AfterNoTheMemoryComesBackWithinATick) {
    window->SetEditValue(window->Panel()->ZelEdit(), 100);
    Click(window->Panel()->DriftZelRadio());
    Click(window->Panel()->StartButton());
    window->DriftShares();
    window->DriftShares();
    const std::int32_t drifted = window->State().drifted.red;
    ASSERT_EQ(window->State().drifted.green, 250);  // gol's value at the first tick

    Click(window->Picture());  // answered No
    ASSERT_EQ(questions.size(), 1u);
    Click(window->Panel()->NoDriftRadio());
    window->SetEditValue(window->Panel()->GolEdit(), 40);
    Click(window->Panel()->StartButton());
    EXPECT_EQ(window->State().shares.green, 40);  // the new value, until the next tick
    EXPECT_EQ(window->State().shares.red, 100);
    const std::uint32_t seed = window->Generator().Seed();
    window->DriftShares();
    EXPECT_EQ(window->State().shares.green, 250);
    EXPECT_EQ(window->State().shares.red, drifted > 0 ? drifted : 100);
    EXPECT_EQ(window->Generator().Seed(), seed);  // no drift chosen: nothing drawn
}

TEST_F(DriftTest, ChannelAtHalfNeverDrifts) {
    window->SetEditValue(window->Panel()->KrEdit(), 0.5L);
    Click(window->Panel()->DriftKrRadio());
    ASSERT_EQ(window->Panel()->KrEdit()->Value(), 0.5L);
    zuv::Random mirror = window->Generator();
    for (int tick = 0; tick < 4; ++tick) {
        window->DriftShares();
        mirror(0);  // Random(0) gives 0 and still moves the sequence on
        EXPECT_EQ(window->State().shares.blue, 0);
        EXPECT_EQ(window->State().drifted.blue, 0);
        EXPECT_EQ(window->Generator().Seed(), mirror.Seed());
    }
}

TEST_F(DriftTest, NoChangeRadioDrawsNothing) {
    const std::uint32_t seed = window->Generator().Seed();
    window->DriftShares();
    window->DriftShares();
    EXPECT_EQ(window->Generator().Seed(), seed);
    EXPECT_EQ(window->State().drifted.green, 250);
    EXPECT_EQ(window->State().shares.green, 250);
}

TEST_F(DriftTest, NegativeShareDrawsWithTheUnsignedBound) {
    window->SetEditValue(window->Panel()->ZelEdit(), -5);
    Click(window->Panel()->DriftZelRadio());
    ASSERT_EQ(window->Panel()->ZelEdit()->Value(), -5);
    zuv::Random mirror = window->Generator();
    std::int32_t share = -5;
    for (int tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE(tick);
        // A share of 0 or less loads the edit again; a large positive one falls from there.
        const std::int32_t bound = share > 0 ? share : -5;
        share = mirror(bound);
        window->DriftShares();
        EXPECT_EQ(window->State().shares.red, share);
        EXPECT_EQ(window->State().drifted.red, share);
    }
    // The second draw of a run is far up the unsigned range: a large positive share.
    zuv::Random fresh;
    fresh(-5);
    EXPECT_GT(fresh(-5), 1000000);
}

TEST_F(DriftTest, LoadFailureKeepsEarlierSharesAndTheMemory) {
    Click(window->Panel()->DriftGolRadio());
    window->DriftShares();
    const zuv::PatternState before = window->State();
    window->SetEditValue(window->Panel()->KrEdit(), 9);
    EXPECT_THROW(window->SetEditValue(window->Panel()->ZelEdit(), 1e30L), std::runtime_error);
    window->State().drifted.red = 0;  // so that zel loads its edit
    EXPECT_THROW(window->DriftShares(), std::runtime_error);
    EXPECT_EQ(window->State().shares.blue, 9);  // written before the failure
    EXPECT_EQ(window->State().drifted.blue, before.drifted.blue);
    EXPECT_EQ(window->State().drifted.green, before.drifted.green);
}

// ---------------------------------------------------------------------------------------
// The timer

TEST_F(DriftTest, StartEnablesTheDriftTimerWhichTicksOnceASecond) {
    Click(window->Panel()->StartButton());  // no drift chosen: no drift timer
    EXPECT_FALSE(window->DriftTimer()->isActive());
    Click(window->Picture());

    Click(window->Panel()->DriftGolRadio());
    Click(window->Panel()->StartButton());
    ASSERT_TRUE(window->DriftTimer()->isActive());
    QTest::qWait(1300);
    Click(window->Picture());  // stops the animation, not the drift
    EXPECT_TRUE(window->DriftTimer()->isActive());
    EXPECT_LT(window->State().drifted.green, 250);

    // Enabling it again does not restart its interval.
    QTest::qWait(400);
    const int remaining = window->DriftTimer()->remainingTime();
    Click(window->Panel()->StartButton());
    EXPECT_LE(window->DriftTimer()->remainingTime(), remaining);
    // Choosing no drift leaves it running.
    Click(window->Picture());
    Click(window->Panel()->NoDriftRadio());
    Click(window->Panel()->StartButton());
    EXPECT_TRUE(window->DriftTimer()->isActive());
}

TEST_F(DriftTest, DriftAndAnimationDrawFromTheOneGenerator) {
    window->Panel()->VariantBox()->setEditText("3");
    Click(window->Panel()->DriftGolRadio());
    Click(window->Panel()->StartButton());
    window->FrameTimer()->stop();  // the ticks are driven by hand, in a known interleaving
    window->DriftTimer()->stop();
    zuv::Random mirror;
    ASSERT_EQ(mirror.Seed(), window->Generator().Seed());

    // Frame, drift, frame, frame, drift: each takes one draw, in one sequence. Variant "3" draws
    // a number below 1000 for each frame (0, 861, 202 here) and scales it by the phase's root;
    // the drift draws below the gol share (250, then 7).
    struct Step {
        char kind;  // 'F' frame, 'D' drift
        double mult;
        std::int32_t gol;
    };
    const Step steps[] = {
        {'F', 0.0, 250}, {'D', 0.0, 7}, {'F', 861.0, 7}, {'F', 285.67113959936523, 7}, {'D', 285.67113959936523, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.kind);
        if (step.kind == 'F') {
            window->NextFrame();
        } else {
            window->DriftShares();
        }
        mirror(0);  // one draw a step
        EXPECT_EQ(window->State().mult, step.mult);
        EXPECT_EQ(window->State().shares.green, step.gol);
        EXPECT_EQ(window->Generator().Seed(), mirror.Seed());
    }
}

TEST_F(DriftTest, RepeatedLoadFailureShowsOneBoxAtATime) {
    Click(window->Panel()->DriftKrRadio());
    Click(window->Panel()->StartButton());
    ASSERT_TRUE(window->DriftTimer()->isActive());
    EXPECT_THROW(window->SetEditValue(window->Panel()->GolEdit(), 1e30L), std::runtime_error);
    // A box that stays open for 2.5 s, over which two more ticks fail.
    int boxes = 0;
    ErrorBox::SetPresenter([&](const QString&, const QString& text) {
        ++boxes;
        errors.push_back({QString(), text});
        QEventLoop loop;
        QTimer::singleShot(2500, &loop, &QEventLoop::quit);
        loop.exec();
    });
    QTest::qWait(3700);
    EXPECT_GE(boxes, 1);
    EXPECT_LE(boxes, 2);  // not one per tick: the ticks inside the open box add none
    EXPECT_TRUE(window->DriftTimer()->isActive());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text, "Invalid floating point operation.");
}

// ---------------------------------------------------------------------------------------
// The save question

TEST_F(DriftTest, SaveQuestionYesAndNo) {
    struct Case {
        const char* name;
        bool yes;
        int ticks;          // drift ticks before the click
        bool memoryAsEdit;  // the memory set to what the edit shows
    };
    const Case cases[] = {
        {"no", false, 3, false},
        {"yes", true, 3, false},
        {"yes before any tick", true, 0, false},
        {"yes with the memory equal to the edit", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        Click(window->Panel()->DriftGolRadio());
        for (int i = 0; i < c.ticks; ++i) window->DriftShares();
        if (c.memoryAsEdit) window->State().drifted.green = 250;
        const std::int32_t memory = window->State().drifted.green;
        const int runs = window->StillDraws();
        answers = {c.yes};
        Click(window->Picture());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].title, QString::fromUtf8("Сохранение цветовой гаммы"));
        EXPECT_EQ(questions[0].text, QString::fromUtf8("Сохранить палитру ?"));
        if (!c.yes) {
            EXPECT_EQ(window->Panel()->GolEdit()->Value(), 250);
            EXPECT_TRUE(window->Panel()->DriftGolRadio()->isChecked());
            EXPECT_EQ(window->StillDraws(), runs);
            continue;
        }
        EXPECT_EQ(window->Panel()->GolEdit()->Value(), memory);
        EXPECT_TRUE(window->Panel()->NoDriftRadio()->isChecked());
        EXPECT_FALSE(window->Panel()->DriftGolRadio()->isChecked());
        EXPECT_EQ(window->StillDraws(), runs + (memory != 250 ? 1 : 0));
        EXPECT_TRUE(ShowsStill(0, 1, memory));
        EXPECT_EQ(window->State().drifted.green, memory);  // nothing resets the memory
        EXPECT_EQ(window->Panel()->KrEdit()->Value(), 0);  // the other edits are not touched
        EXPECT_EQ(window->Panel()->ZelEdit()->Value(), 1);
    }
}

TEST_F(DriftTest, QuestionOnEveryClickWhileAChangeRadioIsChecked) {
    Click(window->Picture());
    EXPECT_TRUE(questions.empty());  // no drift chosen: no question
    Click(window->Panel()->DriftKrRadio());
    for (int i = 0; i < 3; ++i) Click(window->Picture());
    EXPECT_EQ(questions.size(), 3u);
    answers = {true};
    Click(window->Picture());
    EXPECT_EQ(questions.size(), 4u);
    Click(window->Picture());
    EXPECT_EQ(questions.size(), 4u);  // Yes chose no drift
}

// Answers the real question box once it is open, after letting it stand for a while.
void AnswerRealBox(QMessageBox::StandardButton answer, int afterMs, bool* checked) {
    QTimer::singleShot(afterMs, [answer, checked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Сохранение цветовой гаммы"));
        EXPECT_EQ(box->text(), QString::fromUtf8("Сохранить палитру ?"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        *checked = true;
        box->button(answer)->click();
    });
}

TEST_F(DriftTest, RealQuestionBoxYesKeepsTheMemoryAtTheAnswer) {
    QuestionBox::SetPresenter({});
    Click(window->Panel()->DriftGolRadio());
    Click(window->Panel()->StartButton());
    QTest::qWait(1200);  // one drift tick
    const std::int32_t atClick = window->State().drifted.green;
    bool checked = false;
    AnswerRealBox(QMessageBox::Yes, 2200, &checked);  // two more ticks while the box is open
    Click(window->Picture());
    ASSERT_TRUE(checked);
    EXPECT_NE(window->State().drifted.green, atClick);
    EXPECT_EQ(window->Panel()->GolEdit()->Value(), window->State().drifted.green);
    EXPECT_TRUE(window->Panel()->NoDriftRadio()->isChecked());
    EXPECT_TRUE(window->DriftTimer()->isActive());
}

TEST_F(DriftTest, RealQuestionBoxNoChangesNothing) {
    QuestionBox::SetPresenter({});
    Click(window->Panel()->DriftZelRadio());
    ASSERT_EQ(window->Panel()->ZelEdit()->Value(), 1);
    bool checked = false;
    AnswerRealBox(QMessageBox::No, 100, &checked);
    Click(window->Picture());
    ASSERT_TRUE(checked);
    EXPECT_EQ(window->Panel()->ZelEdit()->Value(), 1);
    EXPECT_TRUE(window->Panel()->DriftZelRadio()->isChecked());
}

}  // namespace

}  // namespace zuv

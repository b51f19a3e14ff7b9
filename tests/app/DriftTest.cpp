#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "AnimationClock.h"
#include "CalcEdit.h"
#include "FormFixture.h"

namespace {

using DriftTest = FormFixture;

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// One channel of the drift, as the tests name it.
struct Channel {
    const char* name;
    QRadioButton* TForm1::*radio;
    CalcEdit* TForm1::*edit;
    std::int32_t zuv::ColourShares::*share;  // the byte it drives, in the shares and the memory
};

const Channel kChannels[] = {
    {"kr", &TForm1::cizmk, &TForm1::kr, &zuv::ColourShares::blue},
    {"zel", &TForm1::cizmz, &TForm1::zel, &zuv::ColourShares::red},
    {"gol", &TForm1::cizmg, &TForm1::gol, &zuv::ColourShares::green},
};

// ---------------------------------------------------------------------------------------
// The drift tick

TEST_F(DriftTest, FullCycleDownToZeroAndBackToTheEditsValue) {
    for (const Channel& c : kChannels) {
        SCOPED_TRACE(c.name);
        Build();  // a fresh form and generator for each channel
        form->SetEditValue(form->*c.edit, 250);
        Click(form->*c.radio);
        zuv::Random mirror = form->Generator;

        // First tick loads 250 from the edit and draws below it; then each draw goes below
        // the one before, down to 0, which holds for one tick before the cycle starts over.
        std::int32_t bound = 250;
        int ticks = 0;
        bool sawZero = false;
        while (!sawZero) {
            ASSERT_LT(++ticks, 300);
            const std::int32_t expected = mirror(bound);
            form->Timer1Timer();
            ASSERT_EQ(form->State.shares.*c.share, expected);
            ASSERT_EQ(form->State.drifted.*c.share, expected);
            ASSERT_LT(expected, bound);
            sawZero = expected == 0;
            bound = expected;
        }
        const std::int32_t restart = mirror(250);
        form->Timer1Timer();
        EXPECT_EQ(form->State.shares.*c.share, restart);
        EXPECT_EQ((form->*c.edit)->Value(), 250);  // the tick touches no control
    }
}

TEST_F(DriftTest, OtherChannelsHoldTheirMemory) {
    Click(form->cizmg);  // gol drifts; kr (0) and zel (1) do not
    form->Timer1Timer();
    EXPECT_EQ(form->State.shares.blue, 0);
    EXPECT_EQ(form->State.shares.red, 1);
    EXPECT_EQ(form->State.drifted.red, 1);

    // zel's memory, 1, now wins over its edit at every tick; kr's, 0, never does.
    form->SetEditValue(form->zel, 40);
    form->SetEditValue(form->kr, 30);
    Click(form->BitBtn1);
    EXPECT_EQ(form->State.shares.red, 40);  // Start loads the edits
    EXPECT_EQ(form->State.shares.blue, 30);
    form->Timer1Timer();
    EXPECT_EQ(form->State.shares.red, 1);
    EXPECT_EQ(form->State.shares.blue, 30);
    EXPECT_EQ(form->State.drifted.blue, 30);
    form->SetEditValue(form->kr, 31);
    form->Timer1Timer();
    EXPECT_EQ(form->State.shares.blue, 30);
}

TEST_F(DriftTest, AfterNoTheMemoryComesBackWithinATick) {
    form->SetEditValue(form->zel, 100);
    Click(form->cizmz);
    Click(form->BitBtn1);
    form->Timer1Timer();
    form->Timer1Timer();
    const std::int32_t drifted = form->State.drifted.red;
    ASSERT_EQ(form->State.drifted.green, 250);  // gol's value at the first tick

    Click(form->Izuv);  // answered No
    ASSERT_EQ(questions.size(), 1u);
    Click(form->Rb1);
    form->SetEditValue(form->gol, 40);
    Click(form->BitBtn1);
    EXPECT_EQ(form->State.shares.green, 40);  // the new value, until the next tick
    EXPECT_EQ(form->State.shares.red, 100);
    const std::uint32_t seed = form->Generator.Seed();
    form->Timer1Timer();
    EXPECT_EQ(form->State.shares.green, 250);
    EXPECT_EQ(form->State.shares.red, drifted > 0 ? drifted : 100);
    EXPECT_EQ(form->Generator.Seed(), seed);  // Rb1 checked: nothing drawn
}

TEST_F(DriftTest, ChannelAtHalfNeverDrifts) {
    form->SetEditValue(form->kr, 0.5L);
    Click(form->cizmk);
    ASSERT_EQ(form->kr->Value(), 0.5L);
    zuv::Random mirror = form->Generator;
    for (int tick = 0; tick < 4; ++tick) {
        form->Timer1Timer();
        mirror(0);  // Random(0) gives 0 and still moves the sequence on
        EXPECT_EQ(form->State.shares.blue, 0);
        EXPECT_EQ(form->State.drifted.blue, 0);
        EXPECT_EQ(form->Generator.Seed(), mirror.Seed());
    }
}

TEST_F(DriftTest, NoChangeRadioDrawsNothing) {
    const std::uint32_t seed = form->Generator.Seed();
    form->Timer1Timer();
    form->Timer1Timer();
    EXPECT_EQ(form->Generator.Seed(), seed);
    EXPECT_EQ(form->State.drifted.green, 250);
    EXPECT_EQ(form->State.shares.green, 250);
}

TEST_F(DriftTest, NegativeShareDrawsWithTheUnsignedBound) {
    form->SetEditValue(form->zel, -5);
    Click(form->cizmz);
    ASSERT_EQ(form->zel->Value(), -5);
    zuv::Random mirror = form->Generator;
    std::int32_t share = -5;
    for (int tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE(tick);
        // A share of 0 or less loads the edit again; a large positive one falls from there.
        const std::int32_t bound = share > 0 ? share : -5;
        share = mirror(bound);
        form->Timer1Timer();
        EXPECT_EQ(form->State.shares.red, share);
        EXPECT_EQ(form->State.drifted.red, share);
    }
    // The second draw of a run is far up the unsigned range: a large positive share.
    zuv::Random fresh;
    fresh(-5);
    EXPECT_GT(fresh(-5), 1000000);
}

TEST_F(DriftTest, LoadFailureKeepsEarlierSharesAndTheMemory) {
    Click(form->cizmg);
    form->Timer1Timer();
    const zuv::PatternState before = form->State;
    form->SetEditValue(form->kr, 9);
    EXPECT_THROW(form->SetEditValue(form->zel, 1e30L), std::runtime_error);
    form->State.drifted.red = 0;  // so that zel loads its edit
    EXPECT_THROW(form->Timer1Timer(), std::runtime_error);
    EXPECT_EQ(form->State.shares.blue, 9);  // written before the failure
    EXPECT_EQ(form->State.drifted.blue, before.drifted.blue);
    EXPECT_EQ(form->State.drifted.green, before.drifted.green);
}

// ---------------------------------------------------------------------------------------
// The timer

TEST_F(DriftTest, StartEnablesTheDriftTimerWhichTicksOnceASecond) {
    Click(form->BitBtn1);  // Rb1 checked: no drift timer
    EXPECT_FALSE(form->Timer1->isActive());
    Click(form->Izuv);

    Click(form->cizmg);
    Click(form->BitBtn1);
    ASSERT_TRUE(form->Timer1->isActive());
    QTest::qWait(1300);
    Click(form->Izuv);  // stops the animation, not the drift
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_LT(form->State.drifted.green, 250);

    // Enabling it again does not restart its interval.
    QTest::qWait(400);
    const int remaining = form->Timer1->remainingTime();
    Click(form->BitBtn1);
    EXPECT_LE(form->Timer1->remainingTime(), remaining);
    // Checking Rb1 leaves it running.
    Click(form->Izuv);
    Click(form->Rb1);
    Click(form->BitBtn1);
    EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(DriftTest, DriftAndAnimationDrawFromTheOneGenerator) {
    form->Cvar->setEditText("3");
    Click(form->cizmg);
    Click(form->BitBtn1);
    form->Timer2->stop();  // the ticks are driven by hand, in a known interleaving
    form->Timer1->stop();
    zuv::Random mirror;
    ASSERT_EQ(mirror.Seed(), form->Generator.Seed());

    // Frame, drift, frame, frame, drift: the draws take their turn in one sequence.
    const char order[] = "FDFFD";
    double phase = 0;
    std::int32_t share = 250;
    for (const char step : std::string_view(order)) {
        if (step == 'F') {
            const double mult = std::sqrt(phase) * mirror(1000);
            form->Timer2Timer();
            EXPECT_EQ(form->State.Mult, mult);
            phase += 1;
        } else {
            share = mirror(share);
            form->Timer1Timer();
            EXPECT_EQ(form->State.shares.green, share);
        }
        EXPECT_EQ(form->Generator.Seed(), mirror.Seed());
    }
}

TEST_F(DriftTest, RepeatedLoadFailureShowsOneBoxAtATime) {
    Click(form->cizmk);
    Click(form->BitBtn1);
    ASSERT_TRUE(form->Timer1->isActive());
    EXPECT_THROW(form->SetEditValue(form->gol, 1e30L), std::runtime_error);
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
    EXPECT_TRUE(form->Timer1->isActive());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text, "Invalid floating point operation.");
}

// ---------------------------------------------------------------------------------------
// The save question

TEST_F(DriftTest, SaveQuestionYesAndNo) {
    struct Case {
        const char* name;
        bool yes;
        int ticks;            // drift ticks before the click
        bool memoryAsEdit;    // the memory set to what the edit shows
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
        Click(form->cizmg);
        for (int i = 0; i < c.ticks; ++i) form->Timer1Timer();
        if (c.memoryAsEdit) form->State.drifted.green = 250;
        const std::int32_t memory = form->State.drifted.green;
        const int runs = form->AstartRuns();
        answers = {c.yes};
        Click(form->Izuv);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].title, QString::fromUtf8("Сохранение цветовой гаммы"));
        EXPECT_EQ(questions[0].text, QString::fromUtf8("Сохранить палитру ?"));
        if (!c.yes) {
            EXPECT_EQ(form->gol->Value(), 250);
            EXPECT_TRUE(form->cizmg->isChecked());
            EXPECT_EQ(form->AstartRuns(), runs);
            continue;
        }
        EXPECT_EQ(form->gol->Value(), memory);
        EXPECT_TRUE(form->Rb1->isChecked());
        EXPECT_FALSE(form->cizmg->isChecked());
        EXPECT_EQ(form->AstartRuns(), runs + (memory != 250 ? 1 : 0));
        EXPECT_TRUE(ShowsStill(0, 1, memory));
        EXPECT_EQ(form->State.drifted.green, memory);  // nothing resets the memory
        EXPECT_EQ(form->kr->Value(), 0);          // the other edits are not touched
        EXPECT_EQ(form->zel->Value(), 1);
    }
}

TEST_F(DriftTest, QuestionOnEveryClickWhileAChangeRadioIsChecked) {
    Click(form->Izuv);
    EXPECT_TRUE(questions.empty());  // Rb1 checked: no question
    Click(form->cizmk);
    for (int i = 0; i < 3; ++i) Click(form->Izuv);
    EXPECT_EQ(questions.size(), 3u);
    answers = {true};
    Click(form->Izuv);
    EXPECT_EQ(questions.size(), 4u);
    Click(form->Izuv);
    EXPECT_EQ(questions.size(), 4u);  // Yes checked Rb1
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
    Click(form->cizmg);
    Click(form->BitBtn1);
    QTest::qWait(1200);  // one drift tick
    const std::int32_t atClick = form->State.drifted.green;
    bool checked = false;
    AnswerRealBox(QMessageBox::Yes, 2200, &checked);  // two more ticks while the box is open
    Click(form->Izuv);
    ASSERT_TRUE(checked);
    EXPECT_NE(form->State.drifted.green, atClick);
    EXPECT_EQ(form->gol->Value(), form->State.drifted.green);
    EXPECT_TRUE(form->Rb1->isChecked());
    EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(DriftTest, RealQuestionBoxNoChangesNothing) {
    QuestionBox::SetPresenter({});
    Click(form->cizmz);
    ASSERT_EQ(form->zel->Value(), 1);
    bool checked = false;
    AnswerRealBox(QMessageBox::No, 100, &checked);
    Click(form->Izuv);
    ASSERT_TRUE(checked);
    EXPECT_EQ(form->zel->Value(), 1);
    EXPECT_TRUE(form->cizmz->isChecked());
}

}  // namespace

/*
 * Feeds invented render times to a thread counter and checks how many threads it gives the next
 * frame. Each time belongs to the count chosen by the step before, so the steps of a case build on
 * one another. Nothing is rendered and no clock is read.
 */
#include "PacedThreads.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr double kBudget = 0.005;  // the window's: half of a 10 ms frame interval
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Step {
    double seconds;    // a render on the threads of the step before took this long
    unsigned threads;  // the threads for the next frame
};

struct PacedCase {
    const char* what;
    unsigned most;
    std::vector<Step> steps;
};

TEST(PacedThreads, FewestThreadsThatKeepTheBudget) {
    // 21 ms on one thread is 4.2 budgets of 5 ms, so 5 threads. On those 5, a 2 ms frame is 10 ms
    // of work, or 2.5 ms on 4 threads, and one is dropped; a 3.2 ms frame is 16 ms of work, or 4
    // ms on 4, too near the budget.
    const PacedCase cases[] = {
        {"a frame inside the budget stays on one thread", 2, {{0.004, 1}, {0.0049, 1}, {0.005, 1}}},
        {"an overrun takes the threads its time asks for", 15, {{0.021, 5}}},
        {"a small overrun takes one more", 15, {{0.0051, 2}}},
        {"never more than the renderer has", 2, {{0.030, 2}, {0.030, 2}}},
        {"one dropped when one fewer would still fit with room",
         15,
         {{0.021, 5}, {0.002, 4}, {0.002, 3}, {0.002, 2}, {0.002, 2}, {0.0018, 1}, {0.0018, 1}}},
        {"kept when one fewer would come near the budget", 15, {{0.021, 5}, {0.0032, 5}, {0.0045, 5}}},
        {"up again after a slow frame", 4, {{0.002, 1}, {0.012, 3}, {0.0035, 3}, {0.0024, 2}}},
        {"a renderer of no threads has one", 0, {{0.030, 1}}},
        {"times that are no times change nothing", 15, {{kNaN, 1}, {-1.0, 1}, {kInf, 1}, {0.021, 5}, {kNaN, 5}}},
    };
    for (const auto& c : cases) {
        zuv::PacedThreads paced(c.most, kBudget);
        EXPECT_EQ(paced.Threads(), 1u) << c.what;
        for (const Step& step : c.steps) {
            paced.Rendered(step.seconds);
            EXPECT_EQ(paced.Threads(), step.threads) << c.what << ", after " << step.seconds << " s";
        }
    }
}

}  // namespace

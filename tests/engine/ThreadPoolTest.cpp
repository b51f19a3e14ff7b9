#include "ThreadPool.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <atomic>
#include <set>
#include <vector>

#include "Renderer.h"

namespace {

struct PoolCase {
    unsigned threads;
    std::size_t count;
    std::size_t grain;
};

// Every item is handed out exactly once, in pieces no larger than the grain, to slots below
// Threads(), however the counts fall.
TEST(ThreadPool, EveryItemOnceWithinItsSlot) {
    const PoolCase cases[] = {{1, 10, 3}, {2, 1, 1}, {2, 1000, 7}, {3, 5, 8}, {4, 64, 0}, {8, 3, 1}, {0, 17, 2}};
    for (const auto& c : cases) {
        zuv::ThreadPool pool(c.threads);
        EXPECT_EQ(pool.Threads(), c.threads > 1 ? c.threads : 1u);
        for (int round = 0; round < 20; ++round) {  // the same pool, job after job
            std::vector<std::atomic<int>> hits(c.count);
            std::atomic<bool> slotOk{true};
            std::atomic<bool> grainOk{true};
            pool.Run(c.count, c.grain, [&](std::size_t b, std::size_t e, unsigned slot) {
                if (slot >= pool.Threads()) slotOk = false;
                if (e <= b || e - b > (c.grain == 0 ? 1 : c.grain)) grainOk = false;
                for (std::size_t i = b; i < e; ++i) ++hits[i];
            });
            for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(hits[i], 1) << "item " << i << " threads " << c.threads;
            EXPECT_TRUE(slotOk);
            EXPECT_TRUE(grainOk);
        }
    }
}

// A job asked to run on fewer threads wakes no more: its slots stay below the number asked for,
// and below the pieces there are (a worker woken for nothing would only cost a wake).
TEST(ThreadPool, NoMoreThreadsThanAskedOrPieces) {
    struct LimitCase {
        unsigned poolThreads, asked;
        std::size_t count, grain;
        unsigned slotsBelow;
    };
    const LimitCase cases[] = {{4, 1, 100, 1, 1}, {4, 2, 100, 1, 2}, {4, 0, 100, 1, 4},
                               {4, 9, 100, 1, 4}, {4, 0, 2, 1, 2},   {4, 0, 8, 5, 2}};
    for (const auto& c : cases) {
        zuv::ThreadPool pool(c.poolThreads);
        for (int round = 0; round < 20; ++round) {
            std::atomic<unsigned> highest{0};
            std::atomic<std::size_t> items{0};
            pool.Run(
                c.count, c.grain,
                [&](std::size_t b, std::size_t e, unsigned slot) {
                    for (unsigned seen = highest; slot > seen && !highest.compare_exchange_weak(seen, slot);) {}
                    items += e - b;
                },
                c.asked);
            EXPECT_EQ(items, c.count);
            EXPECT_LT(highest, c.slotsBelow) << "asked " << c.asked << " count " << c.count;
        }
    }
}

TEST(ThreadPool, EmptyJobCallsNothing) {
    zuv::ThreadPool pool(3);
    bool called = false;
    pool.Run(0, 4, [&](std::size_t, std::size_t, unsigned) { called = true; });
    EXPECT_FALSE(called);
}

TEST(ThreadPool, WorkersReallyShareTheJob) {
    zuv::ThreadPool pool(4);
    std::mutex mutex;
    std::set<unsigned> slots;
    // Pieces that wait for one another can only finish if several threads run them.
    std::atomic<int> arrived{0};
    pool.Run(4, 1, [&](std::size_t, std::size_t, unsigned slot) {
        {
            std::lock_guard lock(mutex);
            slots.insert(slot);
        }
        ++arrived;
        for (int spin = 0; arrived < 2 && spin < 100000000; ++spin) std::this_thread::yield();
    });
    EXPECT_GE(slots.size(), 2u);
}

}  // namespace

#ifdef __linux__
// A renderer asked for "all cores" takes the cores the process may use, not the machine's:
// under taskset or a cpuset, threads beyond those would only wait for them.
TEST(RendererThreads, AllCoresMeansTheCoresThisProcessMayUse) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int first = 0;
    while (!CPU_ISSET(first, &saved)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned threads = zuv::Renderer(0).Threads();
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(threads, 1u);
    EXPECT_EQ(zuv::Renderer(3).Threads(), 3u);  // an explicit count stands
}
#endif

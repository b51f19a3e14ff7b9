#include "ThreadPool.h"

#include <algorithm>
#include <system_error>

namespace zuv {

ThreadPool::ThreadPool(unsigned threads) {
    const unsigned workers = threads > 1 ? threads - 1 : 0;
    wake_ = std::make_unique<Wake[]>(workers);
    workers_.reserve(workers);
    try {
        for (unsigned i = 0; i < workers; ++i) workers_.emplace_back(&ThreadPool::WorkerLoop, this, i + 1);
    } catch (const std::system_error&) {
        // A thread that cannot start leaves a smaller pool rather than a broken one.
    }
}

ThreadPool::~ThreadPool() {
    stopping_ = true;
    for (std::size_t i = 0; i < workers_.size(); ++i) wake_[i].job.release();
    for (auto& worker : workers_) worker.join();
}

void ThreadPool::Run(std::size_t count, std::size_t grain, const Task& task, unsigned threads) {
    if (count == 0) return;
    if (grain == 0) grain = 1;
    // No more threads than pieces: a worker woken for nothing costs a wake and a sleep.
    const std::size_t pieces = (count + grain - 1) / grain;
    const std::size_t wanted = std::min<std::size_t>({threads != 0 ? threads : Threads(), Threads(), pieces});
    const auto woken = static_cast<unsigned>(wanted - 1);
    if (woken == 0) {
        for (std::size_t begin = 0; begin < count; begin += grain)
            task(begin, count - begin > grain ? begin + grain : count, 0);
        return;
    }
    task_ = &task;
    count_ = count;
    grain_ = grain;
    next_.store(0, std::memory_order_relaxed);
    pending_.store(woken, std::memory_order_relaxed);
    // The release publishes the job to the worker; the first workers, the same ones each time,
    // so that the others sleep on and the caches stay warm.
    for (unsigned i = 0; i < woken; ++i) wake_[i].job.release();
    Work(0);
    // A futex wait: the last worker to finish wakes the caller.
    for (unsigned left = pending_.load(std::memory_order_acquire); left != 0;
         left = pending_.load(std::memory_order_acquire)) {
        pending_.wait(left, std::memory_order_acquire);
    }
    task_ = nullptr;
}

void ThreadPool::Work(unsigned slot) {
    const Task& task = *task_;
    const std::size_t count = count_;
    const std::size_t grain = grain_;
    for (;;) {
        const std::size_t begin = next_.fetch_add(grain, std::memory_order_relaxed);
        if (begin >= count) return;
        task(begin, count - begin > grain ? begin + grain : count, slot);
    }
}

void ThreadPool::WorkerLoop(unsigned slot) {
    Wake& wake = wake_[slot - 1];
    for (;;) {
        wake.job.acquire();
        if (stopping_) return;
        Work(slot);
        if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_one();
    }
}

}  // namespace zuv

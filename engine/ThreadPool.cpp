#include "ThreadPool.h"

#include <system_error>

namespace zuv {

namespace {

// How long a thread stays awake waiting for work or for the others to finish, counted in
// yields (the engine reads no clock): about 100 to 300 microseconds.
constexpr int kSpinYields = 256;

template <typename Ready>
bool SpinUntil(Ready ready) {
    for (int i = 0; i < kSpinYields; ++i) {
        if (ready()) return true;
        std::this_thread::yield();
    }
    return ready();
}

}  // namespace

ThreadPool::ThreadPool(unsigned threads) {
    const unsigned workers = threads > 1 ? threads - 1 : 0;
    workers_.reserve(workers);
    try {
        for (unsigned i = 0; i < workers; ++i) workers_.emplace_back(&ThreadPool::WorkerLoop, this, i + 1);
    } catch (const std::system_error&) {
        // A thread that cannot start leaves a smaller pool rather than a broken one.
    }
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_.store(true);
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void ThreadPool::Run(std::size_t count, std::size_t grain, const Task& task) {
    if (count == 0) return;
    if (grain == 0) grain = 1;
    if (workers_.empty() || count <= grain) {
        for (std::size_t begin = 0; begin < count; begin += grain) task(begin, count - begin > grain ? begin + grain : count, 0);
        return;
    }
    task_ = &task;
    count_ = count;
    grain_ = grain;
    next_.store(0, std::memory_order_relaxed);
    pending_.store(static_cast<unsigned>(workers_.size()), std::memory_order_relaxed);
    {
        // Under the lock, so that a worker about to sleep cannot miss the new job.
        std::lock_guard lock(mutex_);
        generation_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    Work(0);
    if (!SpinUntil([this] { return pending_.load(std::memory_order_acquire) == 0; })) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_.load(std::memory_order_acquire) == 0; });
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
    std::uint64_t seen = 0;
    for (;;) {
        const auto fresh = [&] {
            return stopping_.load(std::memory_order_acquire) ||
                   generation_.load(std::memory_order_acquire) != seen;
        };
        if (!SpinUntil(fresh)) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, fresh);
        }
        if (stopping_.load(std::memory_order_acquire)) return;
        seen = generation_.load(std::memory_order_acquire);
        Work(slot);
        if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(mutex_);
            done_.notify_one();
        }
    }
}

}  // namespace zuv

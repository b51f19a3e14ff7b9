#include "ThreadPool.h"

#include <system_error>

namespace zuv {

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
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void ThreadPool::Run(std::size_t count, std::size_t grain, const Task& task) {
    if (count == 0) return;
    if (grain == 0) grain = 1;
    if (workers_.empty() || count <= grain) {
        task(0, count, 0);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        grain_ = grain;
        next_ = 0;
        busy_ = static_cast<unsigned>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    Work(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
}

void ThreadPool::Work(unsigned slot) {
    for (;;) {
        std::size_t begin;
        {
            std::lock_guard lock(mutex_);
            begin = next_;
            if (begin >= count_) return;
            next_ = begin + grain_ < count_ ? begin + grain_ : count_;
        }
        const std::size_t end = begin + grain_ < count_ ? begin + grain_ : count_;
        (*task_)(begin, end, slot);
    }
}

void ThreadPool::WorkerLoop(unsigned slot) {
    unsigned long long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        Work(slot);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

}  // namespace zuv

#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zuv {

// A few worker threads that live as long as the pool and share out one job at a time. The
// calling thread works on the job too, so a pool of one thread starts no thread at all.
class ThreadPool {
public:
    // `threads` counts the caller: threads - 1 workers are started (none for 0 or 1).
    explicit ThreadPool(unsigned threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned Threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

    // Calls task(begin, end, slot) over consecutive pieces of [0, count) of at most `grain`
    // items until all are done, and returns once every piece has finished. `slot` is below
    // Threads() and names the thread, for per-thread scratch. Not reentrant.
    using Task = std::function<void(std::size_t begin, std::size_t end, unsigned slot)>;
    void Run(std::size_t count, std::size_t grain, const Task& task);

private:
    void WorkerLoop(unsigned slot);
    void Work(unsigned slot);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // The job in progress; guarded by mutex_ except `next_`, which the workers take pieces from.
    const Task* task_ = nullptr;
    std::size_t count_ = 0;
    std::size_t grain_ = 1;
    std::size_t next_ = 0;
    unsigned busy_ = 0;
    unsigned long long generation_ = 0;
    bool stopping_ = false;
};

}  // namespace zuv

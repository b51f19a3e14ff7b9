#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zuv {

// A few worker threads that live as long as the pool and share out one job at a time. The
// calling thread works on the job too, so a pool of one thread starts no thread at all.
// Between jobs the workers wait a short while awake (a frame comes every 10 ms and waking a
// sleeping thread costs tens of microseconds), then sleep.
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
    // Threads() and names the thread, for per-thread scratch. The task must not throw.
    // Not reentrant.
    using Task = std::function<void(std::size_t begin, std::size_t end, unsigned slot)>;
    void Run(std::size_t count, std::size_t grain, const Task& task);

private:
    void WorkerLoop(unsigned slot);
    void Work(unsigned slot);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // The job; written before generation_ is raised, read after it is seen.
    const Task* task_ = nullptr;
    std::size_t count_ = 0;
    std::size_t grain_ = 1;
    // Each on a cache line of its own: the threads take turns writing them.
    static constexpr std::size_t kCacheLine = 64;
    alignas(kCacheLine) std::atomic<std::size_t> next_{0};  // the next item to hand out
    alignas(kCacheLine) std::atomic<unsigned> pending_{0};  // workers not yet done with the job
    alignas(kCacheLine) std::atomic<std::uint64_t> generation_{0};
    std::atomic<bool> stopping_{false};
};

}  // namespace zuv

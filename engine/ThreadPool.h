#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

namespace zuv {

// A few worker threads that live as long as the pool and share out one job at a time. The
// calling thread works on the job too, so a pool of one thread starts no thread at all.
// Between jobs the workers sleep, each on a semaphore of its own (a futex), and a job wakes
// only the workers it asks for: an idle pool costs nothing however many cores the machine has,
// and a small job is not spread over threads that each cost more to wake than its work.
class ThreadPool {
public:
    // `threads` counts the caller: threads - 1 workers are started (none for 0 or 1).
    explicit ThreadPool(unsigned threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned Threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

    // Calls task(begin, end, slot) over consecutive pieces of [0, count) of at most `grain`
    // items until all are done, and returns once every piece has finished. At most `threads`
    // threads take part (0: all of them), the caller included; `slot` is below that and below
    // Threads() and names the thread, for per-thread scratch. The task must not throw.
    // Not reentrant.
    using Task = std::function<void(std::size_t begin, std::size_t end, unsigned slot)>;
    void Run(std::size_t count, std::size_t grain, const Task& task, unsigned threads = 0);

private:
    void WorkerLoop(unsigned slot);
    void Work(unsigned slot);

    // Each on a cache line of its own: the threads take turns writing them.
    static constexpr std::size_t kCacheLine = 64;
    struct alignas(kCacheLine) Wake {
        std::binary_semaphore job{0};  // released once per job the worker takes part in
    };

    std::unique_ptr<Wake[]> wake_;
    std::vector<std::thread> workers_;
    // The job; written before a worker's semaphore is released, read after it is acquired.
    const Task* task_ = nullptr;
    std::size_t count_ = 0;
    std::size_t grain_ = 1;
    bool stopping_ = false;
    alignas(kCacheLine) std::atomic<std::size_t> next_{0};  // the next item to hand out
    alignas(kCacheLine) std::atomic<unsigned> pending_{0};  // woken workers not yet done
};

}  // namespace zuv

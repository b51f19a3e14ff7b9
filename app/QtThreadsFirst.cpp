#include "QtThreadsFirst.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include <QAccessible>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include "AddressSpace.h"

namespace zuv {

namespace {

constexpr int kStartWaitMs = 3000;  // a thread that started runs its task at once
// Left to the renderer and the window after the pool's stacks.
constexpr std::size_t kRoomLeft = std::size_t{128} << 20;

}  // namespace

void StartQtThreadsFirst() {
    QThreadPool* pool = QThreadPool::globalInstance();
    const auto cores = static_cast<unsigned>(std::max(1, QThread::idealThreadCount()));
    const auto threads = static_cast<int>(ThreadsLeavingRoom(cores, kRoomLeft));
    pool->setMaxThreadCount(threads);
    pool->setExpiryTimeout(-1);  // never end, so never need starting again
    // Each task holds its thread until all have started, so that each gets a thread of its own.
    // Shared: a thread that starts late still finds them.
    const auto started = std::make_shared<QSemaphore>();
    const auto go = std::make_shared<QSemaphore>();
    for (int i = 0; i < threads; ++i) {
        pool->start([started, go] {
            started->release();
            go->acquire();
        });
    }
    started->tryAcquire(threads, kStartWaitMs);
    go->release(threads);
    // The first question about accessibility connects to the session bus on a thread of its own.
    QAccessible::isActive();
}

}  // namespace zuv

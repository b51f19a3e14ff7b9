#include "QtThreadsFirst.h"

#include <memory>

#include <QAccessible>
#include <QSemaphore>
#include <QThreadPool>

namespace {

constexpr int kStartWaitMs = 5000;  // a thread that started runs its task at once

}  // namespace

bool StartQtThreadsFirst() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);  // never ends, so never needs starting again
    // Shared: a thread that starts late still finds the semaphore.
    const auto ran = std::make_shared<QSemaphore>();
    pool->start([ran] { ran->release(); });
    const bool started = ran->tryAcquire(1, kStartWaitMs);
    // The first question about accessibility connects to the session bus on a thread of its own.
    QAccessible::isActive();
    return started;
}

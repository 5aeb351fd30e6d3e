#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <functional>

namespace zembo {

// Runs `then` once the future has finished: at once when it already has,
// else from the event loop of the calling (main) thread when it does. The
// way a flow "awaits" an analytics send without blocking.
inline void whenFinished(const QFuture<void>& future, std::function<void()> then) {
    if (future.isFinished()) {
        then();
        return;
    }
    auto* watcher = new QFutureWatcher<void>();
    QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [watcher, then = std::move(then)] {
        then();
        watcher->deleteLater();
    });
    watcher->setFuture(future);
}

}  // namespace zembo

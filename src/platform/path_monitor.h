#pragma once

#include <functional>
#include <memory>

namespace zembo {

// Watches whether the machine has a usable network path. The handler gets
// true when the path is satisfied (online), false otherwise; it is called on
// the main thread, once with the current state after start() and again on
// every change.
class PathMonitor {
public:
    virtual ~PathMonitor() = default;
    virtual void setUpdateHandler(std::function<void(bool satisfied)> handler) = 0;
    virtual void start() = 0;
};

// The real monitor, on Qt's network information (the NetworkManager or glib
// backend). Without a backend it reports a satisfied path once, so that the
// counters alone decide reachability, as on a machine without such a service.
std::unique_ptr<PathMonitor> makeSystemPathMonitor();

}  // namespace zembo

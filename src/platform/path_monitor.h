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

// On Linux the program watches the kernel's routes: RtnetlinkPathMonitor.

}  // namespace zembo

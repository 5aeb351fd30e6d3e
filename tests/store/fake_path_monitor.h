#pragma once

#include "platform/path_monitor.h"

#include <functional>

namespace zembo::testing {

// A path monitor whose reports the test delivers through `handler`.
class FakePathMonitor final : public PathMonitor {
public:
    void setUpdateHandler(std::function<void(bool)> h) override { handler = std::move(h); }
    void start() override { started = true; }
    std::function<void(bool)> handler;
    bool started = false;
};

}  // namespace zembo::testing

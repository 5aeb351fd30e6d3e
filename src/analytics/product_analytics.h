#pragma once

#include "analytics/zembo_posthog_event.h"

#include <QString>
#include <map>
#include <set>

namespace zembo {

// What the rest of the program needs of product analytics: capture a
// catalogue event with text properties, and the set of background failures
// already reported (so a failure that repeats every tick is reported once
// per outage).
class ProductAnalytics {
public:
    virtual ~ProductAnalytics() = default;
    virtual std::set<ZemboPostHogEvent>& activeFailures() = 0;
    virtual void capture(ZemboPostHogEvent event, const std::map<QString, QString>& properties = {}) = 0;

    // Captures the failure only when it is not already active, then keeps it active.
    void reportFailure(ZemboPostHogEvent event, const std::map<QString, QString>& properties = {}) {
        if (activeFailures().insert(event).second) {
            capture(event, properties);
        }
    }
    // The operation succeeded again: its next failure is reported anew.
    void clearFailure(ZemboPostHogEvent event) { activeFailures().erase(event); }
};

// Captures nothing: for tools and benchmarks that run the program's parts
// without product analytics.
class NoProductAnalytics final : public ProductAnalytics {
public:
    std::set<ZemboPostHogEvent>& activeFailures() override { return failures_; }
    void capture(ZemboPostHogEvent, const std::map<QString, QString>& = {}) override {}

private:
    std::set<ZemboPostHogEvent> failures_;
};

}  // namespace zembo

/*
 * Records product-analytics calls instead of sending them: each capture appends its event and
 * properties to the public captures list, which events and count read and clear empties.
 */
#pragma once

#include "analytics/product_analytics.h"

#include <utility>
#include <vector>

namespace zembo::testing {

// Keeps every captured event in order, for tests of the code that reports them.
class RecordingProductAnalytics final : public ProductAnalytics {
public:
    struct Capture {
        ZemboPostHogEvent event;
        std::map<QString, QString> properties;
        bool operator==(const Capture&) const = default;
    };

    // The reference is to the public failures set, so changes the code under test makes there stay
    // visible to the test.
    std::set<ZemboPostHogEvent>& activeFailures() override { return failures; }
    void capture(ZemboPostHogEvent event, const std::map<QString, QString>& properties = {}) override {
        captures.push_back({event, properties});
    }

    std::vector<ZemboPostHogEvent> events() const {
        std::vector<ZemboPostHogEvent> out;
        for (const auto& c : captures) {
            out.push_back(c.event);
        }
        return out;
    }
    // Counts matching captures; zero when none match or after clear.
    std::size_t count(ZemboPostHogEvent event) const {
        std::size_t n = 0;
        for (const auto& c : captures) {
            n += c.event == event ? 1 : 0;
        }
        return n;
    }
    void clear() { captures.clear(); }

    std::vector<Capture> captures;
    std::set<ZemboPostHogEvent> failures;
};

}  // namespace zembo::testing

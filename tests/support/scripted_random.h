#pragma once

#include "platform/random_source.h"

#include <deque>

namespace zembo::testing {

// Hands out scripted choices in order; when the script runs out it gives 0
// (and uuids "UUID-1", "UUID-2", ...).
class ScriptedRandom final : public RandomSource {
public:
    std::deque<std::uint64_t> below;
    std::deque<double> units;
    int uuidCount = 0;

    std::uint64_t nextBelow(std::uint64_t bound) override {
        if (below.empty() || bound == 0) {
            return 0;
        }
        const auto v = below.front();
        below.pop_front();
        return v % bound;
    }
    double nextUnit() override {
        if (units.empty()) {
            return 0.0;
        }
        const double v = units.front();
        units.pop_front();
        return v;
    }
    QString uuidString() override { return QStringLiteral("UUID-%1").arg(++uuidCount); }
};

}  // namespace zembo::testing

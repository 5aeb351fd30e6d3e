#pragma once

#include "platform/date.h"

namespace zembo {

// Wall time and a monotonic uptime. Nothing in the program reads the system
// time directly, so tests can drive time with a fake.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    // Seconds on a monotonic clock; only differences are meaningful.
    virtual double uptime() const = 0;
};

class SystemClock final : public Clock {
public:
    Date now() const override;
    double uptime() const override;
    static SystemClock& shared();
};

}  // namespace zembo

#pragma once

#include "platform/clock.h"

namespace zembo::testing {

// A clock that moves only when told. Wall time and uptime advance together.
class FakeClock final : public Clock {
public:
    explicit FakeClock(Date start = Date(0), double uptime = 1000.0) : now_(start), uptime_(uptime) {}
    Date now() const override { return now_; }
    double uptime() const override { return uptime_; }
    void advance(double seconds) {
        now_ = now_ + seconds;
        uptime_ += seconds;
    }
    // Moves wall time only (a clock change); uptime stays.
    void setNow(Date date) { now_ = date; }

private:
    Date now_;
    double uptime_;
};

}  // namespace zembo::testing

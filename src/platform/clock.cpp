/*
 * Reads the system clock as a Date to the microsecond, and a monotonic uptime in seconds, through
 * one process-wide SystemClock that shared() returns.
 */
#include "platform/clock.h"

#include <chrono>

namespace zembo {

Date SystemClock::now() const {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return Date::fromUnixSeconds(static_cast<double>(us) / 1e6);
}

double SystemClock::uptime() const {
    using namespace std::chrono;
    // The steady clock's epoch is unspecified, so only the difference between two uptime readings
    // means anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

SystemClock& SystemClock::shared() {
    static SystemClock clock;
    return clock;
}

}  // namespace zembo

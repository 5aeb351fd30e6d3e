#pragma once

#include "speedtest/speed_test_result.h"

#include <QString>

namespace zembo {

// The one line shared with a speed-test result, for example
// "Zembo speed test: 245 Mbps down, 18.7 Mbps up, 12 ms ping."
// Rates always scale by size; the usage-units setting never applies.
QString speedTestShareText(const SpeedTestResult& result);

}  // namespace zembo

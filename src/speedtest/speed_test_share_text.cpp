/*
 * Builds the share line from a result: both rates go through the shared rate formatter, and ping
 * is a plain integer in milliseconds.
 */
#include "speedtest/speed_test_share_text.h"

#include "telemetry/model/formatting.h"

namespace zembo {
QString speedTestShareText(const SpeedTestResult& result) {
    // QString::number never groups digits: 1234 ms stays "1234".
    return QStringLiteral("Zembo speed test: ") + formatRateQuantity(result.downloadMbps).text() +
           QStringLiteral(" down, ") + formatRateQuantity(result.uploadMbps).text() + QStringLiteral(" up, ") +
           QString::number(result.pingMS) + QStringLiteral(" ms ping.");
}

}  // namespace zembo

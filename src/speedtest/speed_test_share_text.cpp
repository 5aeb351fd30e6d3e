#include "speedtest/speed_test_share_text.h"

#include "telemetry/model/formatting.h"

namespace zembo {
namespace {

QString rateText(double mbps) {
    const FormattedQuantity rate = formatRateQuantity(mbps);
    return rate.amount + QLatin1Char(' ') + rate.unit;
}

}  // namespace

QString speedTestShareText(const SpeedTestResult& result) {
    // QString::number never groups digits: 1234 ms stays "1234".
    return QStringLiteral("Zembo speed test: ") + rateText(result.downloadMbps) + QStringLiteral(" down, ") +
           rateText(result.uploadMbps) + QStringLiteral(" up, ") + QString::number(result.pingMS) +
           QStringLiteral(" ms ping.");
}

}  // namespace zembo

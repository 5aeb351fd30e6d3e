/*
 * Checks that the shared speed-test sentence scales each rate to Kbps, Mbps or Gbps with the
 * rounding these cases show, and prints ping as plain digits, while a German default locale is set
 * so no decimal comma or grouping can appear.
 */
#include "speedtest/speed_test_share_text.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace zembo {
namespace {

TEST(SpeedTestShareTextTest, RatesScaleByTheirSizeAndPingIsPlainDigits) {
    struct Case {
        double down;
        double up;
        std::int64_t ping;
        const char* text;
    };
    const Case cases[] = {
        {245.3, 18.74, 12, "Zembo speed test: 245 Mbps down, 18.7 Mbps up, 12 ms ping."},
        {1234.5, 0.5, 0, "Zembo speed test: 1.23 Gbps down, 500 Kbps up, 0 ms ping."},
        {0.0, 93.0, 1234, "Zembo speed test: 0 Kbps down, 93 Mbps up, 1234 ms ping."},
    };
    // A language with a decimal comma and digit grouping must not leak in.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        EXPECT_EQ(speedTestShareText({c.down, c.up, c.ping, 7, Date(0)}), c.text);
    }
    // Restores the saved default so the German locale does not carry into later tests in the same
    // process.
    QLocale::setDefault(previous);
}

}  // namespace
}  // namespace zembo

/*
 * Checks the result view of a finished speed test. Rates and ping must turn into the amount and
 * unit on its three metric cards, and the free texts function must agree with the built view. The
 * share button must switch to a checkmark in the scheme's accent while still emitting its signals.
 * The pure layout function must shrink the headline so the buttons and cards fit, and a metric
 * card must paint its scheme's background.
 */
#include "ui/speedtest/speed_test_result_view.h"

#include "render_probe.h"
#include "ui/kit/round_icon_button.h"
#include "ui/kit/theme.h"
#include "ui/speedtest/speed_mode.h"
#include "ui/speedtest/speed_test_result_metric_card.h"
#include "ui/speedtest/speed_test_result_metric_card_model.h"
#include "ui/speedtest/speed_test_result_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace zembo {
namespace {

using namespace speed_test_result;

TEST(SpeedTestResultViewTest, FiguresUseTheRateUnitsAndPlainMilliseconds) {
    struct Case {
        double down;
        double up;
        std::int64_t ping;
        const char* downAmount;
        const char* downUnit;
        const char* upAmount;
        const char* upUnit;
        const char* latency;
    };
    // Rates are in Mbps: under 1 they show in Kbps (0.5 gives 500 Kbps, 0 gives 0 Kbps), from 1000
    // in Gbps (1234 gives 1.23, 1200 gives 1.2), and 18.74 Mbps shows as 18.7; ping stays in plain
    // milliseconds, so 1234 does not switch to seconds.
    const Case cases[] = {
        {0, 0.5, 0, "0", "Kbps", "500", "Kbps", "0"},
        {1234, 40, 1234, "1.23", "Gbps", "40", "Mbps", "1234"},
        {950, 93.0, 12, "950", "Mbps", "93", "Mbps", "12"},
        {1200, 18.74, 7, "1.2", "Gbps", "18.7", "Mbps", "7"},
    };
    for (const Case& c : cases) {
        // Jitter and time vary too: neither is shown.
        const SpeedTestResultView view({c.down, c.up, c.ping, c.ping * 3, Date(c.down)});
        EXPECT_EQ(view.downloadCard()->value(), c.downAmount);
        EXPECT_EQ(view.downloadCard()->unit(), c.downUnit);
        EXPECT_EQ(view.uploadCard()->value(), c.upAmount);
        EXPECT_EQ(view.uploadCard()->unit(), c.upUnit);
        EXPECT_EQ(view.latencyCard()->value(), c.latency);
        EXPECT_EQ(view.latencyCard()->unit(), "ms");
        // texts gets a different jitter and time from the view's, so the download text must depend
        // on the rate alone.
        const Texts t = texts({c.down, c.up, c.ping, 0, Date(0)});
        EXPECT_EQ(t.download.amount, c.downAmount);
        EXPECT_EQ(t.download.unit, c.downUnit);
    }
}

TEST(SpeedTestResultViewTest, ShareButtonConfirmsInTheSchemeAccentAndStillShares) {
    struct Case {
        bool triggered;
        ColorScheme scheme;
        const char* symbol;
        ViewColor tint;
        const char* help;
    };
    // clang-format off
    const Case cases[] = {
        {false, ColorScheme::light, "square.and.arrow.up", ViewColor::theme(ThemeColor::secondaryLabel), "Share result"},
        {false, ColorScheme::dark, "square.and.arrow.up", ViewColor::theme(ThemeColor::secondaryLabel), "Share result"},
        {true, ColorScheme::light, "checkmark", ViewColor::fixed(speedAccentGreen()), "Shared"},
        {true, ColorScheme::dark, "checkmark", ViewColor::fixed(speedAccentLime()), "Shared"},
    };
    // clang-format on
    for (const Case& c : cases) {
        testing::SchemeScope scheme(c.scheme);
        // The second argument builds the view with the share already confirmed, so the confirmed
        // look can be checked without a click.
        SpeedTestResultView view({245.3, 18.74, 12, 3, Date(0)}, c.triggered);
        const RoundIconButton::Look& look = view.shareButton()->look();
        EXPECT_EQ(look.symbol, c.symbol);
        // The confirmed tint is a fixed accent chosen by scheme, green in light and lime in dark;
        // the idle tint is the theme's secondary label colour in both.
        EXPECT_EQ(look.tint, c.tint);
        EXPECT_EQ(look.help, c.help);
        EXPECT_EQ(view.shareButton()->toolTip(), c.help);

        QSignalSpy shares(&view, &SpeedTestResultView::shareRequested);
        QSignalSpy retries(&view, &SpeedTestResultView::retryRequested);
        // The view is sized and shown first so both buttons have real geometry to receive the
        // clicks.
        view.resize(360, 330);
        view.show();
        QTest::mouseClick(view.shareButton(), Qt::LeftButton);
        QTest::mouseClick(view.runAgainButton(), Qt::LeftButton);
        // A share button already showing the check still emits shareRequested, and each click
        // gives exactly one signal.
        EXPECT_EQ(shares.count(), 1);
        EXPECT_EQ(retries.count(), 1);
    }
    // The confirmed symbol follows a scheme change.
    testing::SchemeScope light(ColorScheme::light);
    SpeedTestResultView view({245.3, 18.74, 12, 3, Date(0)}, true);
    // The scheme changes after the view is built; the tint must follow to lime without rebuilding
    // the view.
    setColorScheme(ColorScheme::dark);
    EXPECT_EQ(view.shareButton()->look().tint, ViewColor::fixed(speedAccentLime()));
}

// A headline too wide or too tall for its room shrinks (then truncates);
// the buttons keep their frames, and the three cards always fit.
TEST(SpeedTestResultViewTest, HeadlineShrinksSoTheButtonsAndTheCardsFit) {
    // The roomy case below shows the second measure is the headline's height, the fourth its
    // natural width and the fifth the unit's width.
    const Layout narrow = layout(QSizeF(300, 1000), Measures{16, 136, 28, 500, 60});
    // A 500-wide headline in 300 would need a scale below the floor of 0.34, so it stays at 0.34
    // (170 wide) and is cut to the room left: 300 minus 106 (the 6 gap, 14, a 38 button, 10 and
    // another 38) minus the unit's smallest width 60 × 0.58 = 34.8, which gives 159.2.
    EXPECT_DOUBLE_EQ(narrow.amountScale, 0.34);
    EXPECT_NEAR(narrow.amount.width(), 300 - 106 - 60 * 0.58, 1e-9);  // truncated at its smallest
    // The unit keeps its smallest width and the row ends at the view's edge.
    EXPECT_NEAR(narrow.unit.width(), 60 * 0.58, 1e-9);
    EXPECT_NEAR(narrow.share.right(), 300, 1e-9);
    EXPECT_EQ(narrow.runAgain.size(), QSizeF(38, 38));
    EXPECT_EQ(narrow.share.size(), QSizeF(38, 38));

    // At 360 the 150-wide headline fits at full size: the unit starts 6 after it at 156, run-again
    // 14 after the unit's end at 220, and share 10 after run-again.
    const Layout roomy = layout(QSizeF(360, 1000), Measures{16, 136, 28, 150, 50});
    EXPECT_EQ(roomy.amount.size(), QSizeF(150, 136));
    EXPECT_EQ(roomy.unit.width(), 50);
    EXPECT_EQ(roomy.unit.left(), 156);
    EXPECT_EQ(roomy.runAgain.left(), 50 + 156 + 14);
    EXPECT_EQ(roomy.share.left(), roomy.runAgain.right() + 10);
    // Cards: two in a row 6 apart, latency below, all 136 x 64.
    EXPECT_EQ(roomy.downloadCard.top(), roomy.amount.bottom() + 20);
    // 136 + 6 = 142: upload sits one card width plus the 6 gap to the right of download.
    EXPECT_EQ(roomy.uploadCard.left(), 142);
    EXPECT_EQ(roomy.latencyCard.top(), roomy.downloadCard.bottom() + 6);
    EXPECT_EQ(roomy.latencyCard.size(), QSizeF(136, 64));

    // The panel's speed-test area, with the mode switcher over its right 38:
    // the digits shrink to the height left over, the unit and the buttons
    // come up with them, and the Latency card and the free space fit.
    const Layout panel = layout(QSizeF(338, 236), Measures{16, 136, 28, 200, 60}, 38);
    // (236 - 18 - 168) / 136 = 50 / 136 ≈ 0.37: the digits get the height left after 18 above and
    // 168 below (the 20 gap, two 64-high card rows 6 apart, and 14 under the latency card),
    // divided by their natural height of 136.
    EXPECT_NEAR(panel.amountScale, (236 - 18 - 168) / 136.0, 1e-9);
    EXPECT_NEAR(panel.amount.width(), 200 * panel.amountScale, 1e-9);
    // The unit keeps full scale even while the digits shrink.
    EXPECT_DOUBLE_EQ(panel.unitScale, 1.0);
    EXPECT_GT(panel.unit.top(), panel.amount.top());
    EXPECT_LE(panel.unit.bottom(), panel.amount.bottom());
    EXPECT_GE(panel.share.top(), panel.heading.bottom());
    EXPECT_LE(panel.share.bottom() + 20, panel.downloadCard.top());
    // The third argument reserves the right 38 for the mode switcher, so the buttons must end by
    // 338 - 38 = 300.
    EXPECT_LE(panel.share.right(), 300);
    EXPECT_NEAR(panel.latencyCard.bottom() + 14, 236, 1e-9);

    // A huge download rate on a real view still leaves the 38 by 38 share button inside the 300
    // width, and a trailing reserve of 40 pulls its right edge to 260 or less.
    SpeedTestResultView view({123456789, 1, 1, 0, Date(0)});
    view.resize(300, 330);
    view.show();
    EXPECT_LE(view.shareButton()->geometry().right(), 300);
    EXPECT_EQ(view.shareButton()->size(), QSize(38, 38));
    view.setTrailingReserve(40);
    EXPECT_LE(view.shareButton()->geometry().right(), 260);
}

TEST(SpeedTestResultViewTest, MetricCardBackgroundFollowsTheScheme) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        testing::SchemeScope scope(scheme);
        SpeedTestResultMetricCard card(QStringLiteral("Download"), QStringLiteral("245"), QStringLiteral("Mbps"),
                                       QStringLiteral("arrow.down"), kDownloadTint, 136);
        // Built 136 wide, the card takes the 64 height the layout test expects.
        EXPECT_EQ(card.size(), QSize(136, 64));
        const QColor backdrop = theme::color(ThemeColor::panelCardBackground, scheme);
        const QImage image = snapshotWidget(card, {}, 1.0, backdrop);
        // The expected colour is the card's scheme background composited over the panel backdrop,
        // compared within 1 per channel.
        const QColor expected =
            testing::over(theme::color(speed_test_metric_card::background(scheme), scheme), backdrop);
        // Inside the card, left of the texts; outside its rounded corner.
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(image, QPointF(4, 32)), expected, 1));
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(image, QPointF(0, 0)), backdrop, 1));
    }
}

}  // namespace
}  // namespace zembo

/*
 * Checks how the speed history card behaves, using a fake environment whose scheduler time the
 * test moves by hand. A card that is 338 wide shows four hourly samples. The tests check the
 * average and peak text, the extreme card's dots, and the timer and wheel switching between peak
 * and lowest. They also check a click that opens the tooltip, hover on bar and line charts, and
 * the double-click that toggles the chart style. A final test renders the gallery card in both
 * colour schemes and samples pixels.
 */
#include "ui/charts/speed_history_card.h"

#include "chart_test_environment.h"
#include "gallery_registry.h"
#include "qt_printers.h"
#include "render_probe.h"
#include "ui/charts/chart_tooltip_window.h"
#include "ui/charts/extreme_speed_card.h"
#include "ui/charts/speed_bar_chart.h"
#include "ui/charts/speed_line_chart.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/theme.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// Builds a sample whose label is the hour padded to two digits, so 4 becomes "04". Upload defaults
// to 0.
SpeedSample speed(int hour, double download, double upload = 0) {
    SpeedSample s;
    s.label = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
    s.download = download;
    s.upload = upload;
    return s;
}

// Four samples: the peak is "04" (150), the lowest "06" (15); "02" has none.
std::vector<SpeedSample> samples() { return {speed(0, 75, 10), speed(2, 0), speed(4, 150, 20), speed(6, 15, 5)}; }

class SpeedHistoryCardTest : public ::testing::Test {
protected:
    testing::ChartTestEnvironment env;
    SpeedHistoryCard card{env.environment};

    // The 338 width sets the lanes the tests rely on. The render test shows that 28 px on the
    // right are taken by the scale, so 310 / 4 gives lanes of 77.5. runPosted flushes tasks posted
    // during show, so the card is settled before any assertion.
    void SetUp() override {
        card.setData(SpeedPeriod::today, samples());
        card.resize(338, card.sizeHint().height());
        card.show();
        env.scheduler.runPosted();
    }
};

TEST_F(SpeedHistoryCardTest, ShowsTheAverageAndThePeak) {
    // (62.25 + 124.5 + 14.25) / 3 = 67: "02" is left out.
    ASSERT_NE(card.averageText(), nullptr);
    EXPECT_EQ(card.averageText()->text(), "67");
    // The extreme card opens in peak mode, showing "04" at 150 Mbps.
    EXPECT_EQ(card.extremeCard()->content().title, "Peak");
    EXPECT_EQ(card.extremeCard()->speedText(), "150 Mbps");
}

// A positive scroll of 2.0 moves the card to lowest mode, and the two dots swap their 0.88 and
// 0.28 opacities to match.
TEST_F(SpeedHistoryCardTest, TheExtremeCardsDotsNameThemselvesAndFollowTheMode) {
    VerticalDots* dots = card.extremeCard()->dots();
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->accessibleName(), "Peak and lowest");
    EXPECT_EQ(dots->geometry(), QRect(128, 23, 8, 14));
    EXPECT_EQ(dots->upperOpacity(), 0.88);
    EXPECT_EQ(dots->lowerOpacity(), 0.28);
    emit card.extremeCard()->scrolled(2.0);
    EXPECT_EQ(dots->upperOpacity(), 0.28);
    EXPECT_EQ(dots->lowerOpacity(), 0.88);
    // A click on the dots is the card's.
    EXPECT_EQ(card.extremeCard()->childAt(130, 30), nullptr);
}

// The clock runs from show at t = 0. The wheel switch happens at t = 5 and a reverse wheel comes
// at t = 5.3. The ticks are due at t = 10 and t = 20.
TEST_F(SpeedHistoryCardTest, ExtremeCardWheelTimerAndClick) {
    QSignalSpy styles(&card, &SpeedHistoryCard::styleChanged);
    // The timer started when the card was shown (t = 0) and ticks at 10, 20, ...
    env.scheduler.advance(5);
    emit card.extremeCard()->scrolled(2.0);  // wheel towards lowest
    EXPECT_EQ(card.extremeCard()->mode(), SpeedExtremeMode::lowest);
    EXPECT_EQ(card.extremeCard()->speedText(), "15 Mbps");
    env.scheduler.advance(0.3);
    emit card.extremeCard()->scrolled(-2.0);  // inside the 0.48 s gate
    EXPECT_EQ(card.extremeCard()->mode(), SpeedExtremeMode::lowest);
    env.scheduler.advance(4.7);  // the tick 5 s after the wheel switch waits
    EXPECT_EQ(card.extremeCard()->mode(), SpeedExtremeMode::lowest);
    // At t = 20 the next regular tick toggles back to peak.
    env.scheduler.advance(10);
    EXPECT_EQ(card.extremeCard()->mode(), SpeedExtremeMode::peak);

    // A click shows the shown sample's tooltip over its bar (lanes of 77.5).
    emit card.extremeCard()->clicked();
    // The hover anchor is the centre of lane index 2, which is 2.5 × 77.5 = 193.75, at the top of
    // the plot (y 0).
    EXPECT_EQ(card.state().hover.sampleId, "04-");
    EXPECT_EQ(card.state().hover.anchor, QPointF(2.5 * 77.5, 0));
    // The tooltip window appears only after posted tasks run, which is why runPosted comes before
    // the window checks.
    env.scheduler.runPosted();
    ASSERT_NE(card.tooltipBridge()->window(), nullptr);
    EXPECT_TRUE(card.tooltipBridge()->window()->isVisible());
    EXPECT_EQ(card.tooltipBridge()->window()->card().titleFigureText(), chartTooltipContent(samples()[2]).titleFigure);
    // Neither the click nor the timer emits styleChanged.
    EXPECT_EQ(styles.count(), 0);

    // Off screen the timer stops.
    card.hide();
    // The 60 s would span several 10 s ticks, yet the mode stays peak while the card is hidden.
    env.scheduler.advance(60);
    EXPECT_EQ(card.extremeCard()->mode(), SpeedExtremeMode::peak);
}

TEST_F(SpeedHistoryCardTest, HoverThenDoubleClickThenPeriodChange) {
    testing::movePointer(card.barChart(), QPointF(2.5 * 77.5, 50));
    EXPECT_EQ(card.state().hover.sampleId, "04-");
    // Lane 1 ("02") has a download of 0, so pointing at it clears the hover instead of selecting
    // the sample.
    testing::movePointer(card.barChart(), QPointF(1.5 * 77.5, 50));  // "02" has no data
    EXPECT_FALSE(card.state().hover.sampleId);

    testing::movePointer(card.barChart(), QPointF(0.5 * 77.5, 50));
    QSignalSpy styles(&card, &SpeedHistoryCard::styleChanged);
    // The double-click lands at the centre of lane 0. It must switch the style to line, clear the
    // hover and emit styleChanged exactly once.
    testing::doubleClick(card.barChart(), QPointF(0.5 * 77.5, 50));
    EXPECT_EQ(card.style(), SpeedChartStyle::line);
    EXPECT_EQ(card.state().hover, ChartHoverState{});
    ASSERT_NE(card.lineChart(), nullptr);
    ASSERT_EQ(styles.count(), 1);
    env.scheduler.runPosted();

    // Nearest point in x: the line runs edge to edge (step 338 / 3).
    testing::movePointer(card.lineChart(), QPointF(330, 80));
    EXPECT_EQ(card.state().hover.sampleId, "06-");
    // Changing the period with setData drops the hover but keeps the line style.
    card.setData(SpeedPeriod::yesterday, samples());
    EXPECT_EQ(card.state().hover, ChartHoverState{});
    EXPECT_EQ(card.style(), SpeedChartStyle::line);  // the form stays
    env.scheduler.runPosted();
    // The analytics event is recorded only after posted tasks run. Exactly one lineGraphViewed
    // capture, with screen "speed", comes from the one switch to line.
    EXPECT_EQ(env.analytics.captures, (std::vector<testing::RecordingProductAnalytics::Capture>{
                                          {ZemboPostHogEvent::lineGraphViewed, {{"screen", "speed"}}}}));
}

// The chart area is the bottom 92 px of the rendered image. The 12 lanes share 310 px, so each is
// 25.83 wide, and y = areaTop + 70 falls inside the tallest bar.
TEST(SpeedChartRender, OrangeBarsAndScaleInBothSchemes) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = gallery::render(QStringLiteral("charts/speed-card-bars"), scheme);
        const double areaTop = image.deviceIndependentSize().height() - 92;
        const double lane = (338.0 - 28.0) / 12.0;
        // "18" (index 9, 140 Mbps) is the tallest bar.
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(image, {9.5 * lane, areaTop + 70}),
                                       theme::color(ThemeColor::systemOrange, scheme)));
        // Ink other than the card background inside the right-hand 28 px column shows that the
        // scale labels were drawn.
        EXPECT_FALSE(testing::inkBounds(image, theme::color(ThemeColor::panelCardBackground, scheme),
                                        QRectF(338 - 28, areaTop, 28, 92))
                         .isEmpty());  // the scale labels
    }
}

}  // namespace
}  // namespace zembo

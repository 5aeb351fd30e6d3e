#include "gallery_registry.h"
#include "render_probe.h"

#include "chart_test_environment.h"
#include "telemetry/model/palette.h"
#include "ui/kit/fonts.h"
#include "ui/charts/speed_line_chart.h"
#include "ui/charts/usage_bar_chart.h"
#include "ui/charts/usage_line_chart.h"
#include "ui/charts/usage_history_card.h"
#include "ui/kit/theme.h"

#include <QWheelEvent>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::colorNear;
using testing::pixelAt;

// The gallery's usage card: 316 wide, bars in lanes of 23.5 under a header;
// "14" (index 7) is the tallest bar, "02" (index 1) has no traffic.
TEST(UsageChartRender, BarsArePurpleOverTheSchemesTrack) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        const QImage image = gallery::render(QStringLiteral("charts/usage-card-bars"), scheme);
        const double areaTop = image.deviceIndependentSize().height() - 92;
        const QColor card = theme::color(ThemeColor::panelCardBackground, scheme);
        EXPECT_TRUE(colorNear(pixelAt(image, {7.5 * 23.5, areaTop + 70}), theme::color(palettePurple(), scheme)));
        const QColor track = scheme == ColorScheme::dark ? theme::white(0.1) : theme::black(0.06);
        EXPECT_TRUE(colorNear(pixelAt(image, {1.5 * 23.5, areaTop + 40}), testing::over(track, card)));
        EXPECT_TRUE(colorNear(pixelAt(image, {7.5 * 23.5 - 12, areaTop + 40}), card));  // between bars
    }
}

// A value axis never ends in "…": for every unit setting and every scale
// the card may show, the column at the right of the chart, at the card's
// width, holds its widest label ("2500 MB" was cut to "2500…").
TEST(UsageChartRender, ValueLabelsReadWholeForEveryUnitSetting) {
    ASSERT_TRUE(fonts::interInstalled());
    testing::ChartTestEnvironment env;
    const QFont font = fonts::font(9, FontWeight::medium);
    const UsageSample sample{QStringLiteral("08"), 1'000'000, 0, std::nullopt, std::nullopt};
    for (const char* units : {"automatic", "megabytes", "gigabytes"}) {
        env.defaults.setString("Zembo.settings.usageUnits", QString::fromLatin1(units));
        for (const double scale : {0.0001, 0.00025, 0.0025, 0.25, 2.5, 25.0, 250.0, 1000.0, 4000.0}) {
            UsageBarChart chart(env.environment);
            chart.resize(316, 92);
            chart.setData(UsagePeriod::today, {sample}, scale);
            const double column = 316 - chart.currentLayout().plotWidth;
            for (const QString& label : usageAxisLabels(scale, env.defaults)) {
                EXPECT_LE(fonts::plainWidth(label, font), column) << units << ": " << label.toStdString();
            }
        }
    }
}

TEST(UsageChartRender, HoverDimsTheOtherBars) {
    const QImage image = gallery::render(QStringLiteral("charts/usage-card-hovered-bar"), ColorScheme::light);
    const double areaTop = image.deviceIndependentSize().height() - 92;
    const QColor card = theme::color(ThemeColor::panelCardBackground, ColorScheme::light);
    const QColor purple = theme::color(palettePurple(), ColorScheme::light);
    const QColor track = testing::over(theme::black(0.06), card);
    // The gallery's card sits 20 px in; the hovered bar is "14".
    EXPECT_TRUE(colorNear(pixelAt(image, {20 + 7.5 * 23.5, areaTop + 70}), purple));
    EXPECT_TRUE(colorNear(pixelAt(image, {20 + 8.5 * 23.5, areaTop + 70}),
                          testing::over(theme::withOpacity(purple, 0.3), track)));
}

TEST(UsageChartRender, TheTrailingFadeRampsTheAlphaDown) {
    testing::ChartTestEnvironment env;
    UsageBarChart chart(env.environment);
    std::vector<UsageSample> days;
    for (int d = 1; d <= 20; ++d) {
        days.push_back(UsageSample{QString::number(d), 2'000'000'000, 0, std::nullopt, std::nullopt});
    }
    chart.setData(UsagePeriod::custom, days, 2);
    // It opens on its last day; the pointer at the left edge takes it back
    // to its start.
    snapshotWidget(chart, QSize(316, 92));
    testing::movePointer(&chart, QPointF(2, 40));
    env.scheduler.advance(10);
    testing::leavePointer(&chart);
    ASSERT_EQ(chart.edgeScroll().offset(), 0);
    // Plot 282 wide, lanes of 42, bars of 24: lane 6's bar spans 261 to 285
    // and runs into the fade over the plot's last 14 px (268 to 282).
    const QImage image = snapshotWidget(chart, QSize(316, 92));
    const auto alpha = [&](double x) { return pixelAt(image, {x, 60}).alphaF(); };
    EXPECT_GT(alpha(262), 0.98);
    EXPECT_LT(alpha(269), 0.98);
    EXPECT_GT(alpha(269), alpha(275));
    EXPECT_GT(alpha(275), alpha(281));
    EXPECT_LT(alpha(281), 0.1);
    EXPECT_EQ(alpha(283), 0);  // clipped at the plot's edge, before the value column
    // No fade on the leading side at the start.
    EXPECT_GT(pixelAt(image, {21, 60}).alphaF(), 0.98);
}

// Scrolled deep into a long series, a chart still draws right up to both
// edges of its viewport (it paints only the lanes on screen).
TEST(UsageChartRender, ScrolledChartsDrawUpToBothEdges) {
    testing::ChartTestEnvironment env;
    std::vector<UsageSample> days;
    for (int d = 1; d <= 90; ++d) {
        days.push_back(UsageSample{QString::number(d), 1'000'000'000, 0, std::nullopt, std::nullopt});
    }
    const QColor purple = theme::color(palettePurple(), ColorScheme::light);

    // A flat line at half height: 316 wide, lanes of 36.
    UsageLineChart line(env.environment);
    line.setData(UsagePeriod::custom, days, 2, true);
    snapshotWidget(line, QSize(316, 92));
    testing::movePointer(&line, QPointF(310, 40));
    env.scheduler.advance(12);
    testing::leavePointer(&line);  // no hover fading; the offset stays
    const double lineOffset = line.edgeScroll().offset();
    ASSERT_GT(lineOffset, 1000);
    const QImage lineImage = snapshotWidget(line, QSize(316, 92));
    const double y = line.plotTop() + 34;
    EXPECT_TRUE(colorNear(pixelAt(lineImage, {16, y}), purple));
    EXPECT_TRUE(colorNear(pixelAt(lineImage, {299, y}), purple));

    // Bars: plot 282 wide, bars 20.88 wide; the lanes whose bars lie fully
    // inside the fade-free middle near each edge.
    UsageBarChart bars(env.environment);
    bars.setData(UsagePeriod::custom, days, 2);
    snapshotWidget(bars, QSize(316, 92));
    testing::movePointer(&bars, QPointF(270, 40));
    env.scheduler.advance(12);
    testing::leavePointer(&bars);
    const double barOffset = bars.edgeScroll().offset();
    ASSERT_GT(barOffset, 1000);
    const QImage barImage = snapshotWidget(bars, QSize(316, 92));
    const int firstLane = static_cast<int>(std::ceil((barOffset + 14 + 10.44) / 36 - 0.5));
    const int lastLane = static_cast<int>(std::floor((barOffset + 282 - 14 - 10.44) / 36 - 0.5));
    EXPECT_TRUE(colorNear(pixelAt(barImage, {(firstLane + 0.5) * 36 - barOffset, 70}), purple));
    EXPECT_TRUE(colorNear(pixelAt(barImage, {(lastLane + 0.5) * 36 - barOffset, 70}), purple));

    // The speed line runs from edge to edge of its content (no scale
    // column); scrolled by a sideways wheel, 75 Mbps sits at half height.
    SpeedLineChart speed;
    std::vector<SpeedSample> speeds;
    for (int d = 1; d <= 90; ++d) {
        SpeedSample s;
        s.label = QString::number(d);
        s.download = 75;
        speeds.push_back(s);
    }
    speed.setData(speeds, true);
    snapshotWidget(speed, QSize(316, 92));
    QWheelEvent wheel(QPointF(150, 40), speed.mapToGlobal(QPointF(150, 40)), QPoint(-2500, 0), QPoint(), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&speed, &wheel);
    ASSERT_LT(speed.scrollOffsetX(), -2000);
    const QImage speedImage = snapshotWidget(speed, QSize(316, 92));
    const QColor orange = theme::color(ThemeColor::systemOrange, ColorScheme::light);
    EXPECT_TRUE(colorNear(pixelAt(speedImage, {2, speed.plotTop() + 34}), orange));
    EXPECT_TRUE(colorNear(pixelAt(speedImage, {313, speed.plotTop() + 34}), orange));
}

}  // namespace
}  // namespace zembo

/*
 * Checks the pure breakdown models. breakdownArcs lays network values out as clockwise donut
 * segments separated by fixed gaps, and donutHitTest maps a point back to a network name. It also
 * covers how FlowLayout wraps chips into rows and how BreakdownPanelState reports analytics
 * events. The state tests drive a ManualScheduler by hand, so events posted by appeared() reach
 * the RecordingProductAnalytics only when runPosted() is called. A shown flag owned by the fixture
 * decides whether the panel counts as on screen.
 */
#include "ui/breakdown/breakdown_donut_model.h"
#include "ui/breakdown/breakdown_panel_model.h"
#include "ui/breakdown/flow_layout.h"

#include "manual_scheduler.h"
#include "qt_printers.h"
#include "recording_product_analytics.h"
#include "telemetry/model/zembo_telemetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zembo {
namespace {

// Every network built here shares one symbol and colour, so only the name and value differ between
// cases.
BreakdownNetwork net(const QString& name, double value) {
    return BreakdownNetwork{name, QStringLiteral("wifi"), value, paletteBlue()};
}

// A point of the 188 x 188 donut at a radius and an angle (degrees, clockwise).
QPointF at(double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    // The centre (94, 94) is half of the 188 x 188 size passed to donutHitTest; y grows downwards,
    // so growing angles turn clockwise on screen.
    return {94 + radius * std::cos(a), 94 + radius * std::sin(a)};
}

TEST(BreakdownDonutModelTest, SegmentLayout) {
    // The gap is 23 points of arc on the 85.5 mid radius, turned into degrees: 23 / 85.5 rad is
    // about 15.4129 degrees.
    const double gap = 23.0 / 85.5 * 180.0 / std::numbers::pi;
    EXPECT_NEAR(BreakdownDonutGeometry{}.gapAngle(), 15.412899752057232, 1e-12);

    // No networks, or only zero values, give no arcs at all.
    EXPECT_TRUE(breakdownArcs({}).empty());
    EXPECT_TRUE(breakdownArcs({net("a", 0), net("b", 0)}).empty());

    const auto one = breakdownArcs({net("a", 0.3)});
    ASSERT_EQ(one.size(), 1u);
    // One network starts at 154 degrees and runs once round less one gap: 154 + 360 - 15.4129 =
    // 498.5871.
    EXPECT_DOUBLE_EQ(one[0].startAngle, 154);
    EXPECT_NEAR(one[0].endAngle, 498.5871002479428, 1e-9);

    // Arcs come out largest value first. The 360 degrees less two gaps, 329.1742, split 3:1 gives
    // big 246.8806, ending at 154 + 246.8806 = 400.8806; small starts one gap later at 416.2935
    // and closes at 498.5871.
    const auto two = breakdownArcs({net("small", 1), net("big", 3)});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].network.name, "big");
    EXPECT_NEAR(two[0].endAngle, 400.8806, 1e-4);
    EXPECT_NEAR(two[1].startAngle, 416.2935, 1e-4);
    EXPECT_NEAR(two[1].endAngle, 498.5871, 1e-4);

    // Equal values keep their order; a zero value gets an empty segment and its gap.
    const auto equal = breakdownArcs({net("x", 1), net("y", 1), net("z", 0)});
    EXPECT_EQ(equal[0].network.name, "x");
    EXPECT_EQ(equal[1].network.name, "y");
    EXPECT_DOUBLE_EQ(equal[2].startAngle, equal[2].endAngle);
    // The last end plus its gap lands on 154 + 360 = 514, so the ring closes exactly even after an
    // empty segment.
    EXPECT_NEAR(equal[2].endAngle + gap, 514, 1e-9);

    // So many networks that the gaps alone would fill the ring: still forwards.
    std::vector<BreakdownNetwork> many;
    for (int i = 0; i < 30; ++i) many.push_back(net(QString::number(i), 1));
    // Thirty gaps add up to more than 360 degrees, yet every arc must still span a positive angle.
    for (const BreakdownArc& arc : breakdownArcs(many)) EXPECT_GT(arc.endAngle, arc.startAngle);
}

TEST(BreakdownDonutModelTest, HitTestBandAndTolerance) {
    const std::vector<BreakdownNetwork> networks{net("small", 1), net("big", 3)};
    const QSizeF size(188, 188);
    struct Case {
        const char* name;
        QPointF point;
        std::optional<QString> hit;
    };
    // The band runs from radius 65 to 106 inclusive. Big covers 154 to 400.88 (40.88 on the
    // circle) and small covers 56.29 to 138.59, as computed above. The 140.1 and 140.3 cases bound
    // the edge tolerance to between about 1.51 and 1.71 degrees past small's end.
    const Case cases[] = {
        {"inside the big segment", at(85.5, 200), "big"},
        {"inner edge of the band", at(65, 200), "big"},
        {"outer edge of the band", at(106, 200), "big"},
        {"the hole", at(64.9, 200), std::nullopt},
        {"outside", at(106.1, 200), std::nullopt},
        {"1 degree before the big segment", at(85.5, 153), "big"},
        {"in the last gap", at(85.5, 146), std::nullopt},
        {"just past the tolerance", at(85.5, 140.3), std::nullopt},
        {"within the tolerance of the small one", at(85.5, 140.1), "small"},
        {"small segment", at(85.5, 100), "small"},
        {"gap between them", at(85.5, 48.5), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(donutHitTest(networks, c.point, size), c.hit) << c.name;
    }
    // A segment whose tolerant range crosses 0 degrees answers on both sides.
    BreakdownDonutGeometry wrapped;
    // Starting at 350, the single segment runs to about 694.59, that is 334.59 after wrapping, so
    // both 355 and 10 (read as 370) fall inside it.
    wrapped.startAngle = 350;
    EXPECT_EQ(donutHitTest({net("w", 1)}, at(85.5, 355), size, wrapped), "w");
    EXPECT_EQ(donutHitTest({net("w", 1)}, at(85.5, 10), size, wrapped), "w");
    // Two networks of one name: pointing at either yields the name.
    EXPECT_EQ(donutHitTest({net("n", 1), net("n", 1)}, at(85.5, 300), size), "n");
}

TEST(BreakdownDonutModelTest, Emphasis) {
    // No hover emphasises every network, and a hover emphasises only the network of that name;
    // chip activity compares names case-sensitively, so "A" does not match "a".
    EXPECT_TRUE(isBreakdownNetworkEmphasised(net("a", 1), std::nullopt));
    EXPECT_TRUE(isBreakdownNetworkEmphasised(net("a", 1), QStringLiteral("a")));
    EXPECT_FALSE(isBreakdownNetworkEmphasised(net("a", 1), QStringLiteral("nobody")));
    EXPECT_TRUE(isLegendChipActive("a", std::nullopt));
    EXPECT_FALSE(isLegendChipActive("a", QStringLiteral("A")));
}

TEST(FlowLayoutTest, RowsSizesAndPlacement) {
    // Per the placements below, 14 separates chips within a row and 6 separates rows.
    const FlowLayout flow{14, 6};
    const std::vector<QSizeF> children{{50, 20}, {60, 20}, {70, 20}};
    struct Case {
        std::optional<double> proposed;
        QSizeF size;
        std::size_t rows;
    };
    // clang-format off
    const Case cases[] = {
        {130, {124, 46}, 2},        {124, {124, 46}, 2},  // equality fits
        {123, {70, 72}, 3},         {std::nullopt, {70, 72}, 3},  // the widest child
        {0, {0, 72}, 3},            {INFINITY, {208, 20}, 1},
        {40, {40, 72}, 3},  // each child alone, wider than the proposal
    };
    // clang-format on
    for (const auto& c : cases) {
        // Worked for 130: 50 + 14 + 60 = 124 fits, while adding 14 + 70 would make 208, so 70
        // wraps, giving a height of 20 + 6 + 20 = 46. At 123 even the first pair overflows, so
        // each child takes a row: 3 x 20 + 2 x 6 = 72. The reported width never exceeds the
        // proposal, as 0 and 40 show.
        EXPECT_EQ(flow.sizeThatFits(c.proposed, children), c.size) << c.proposed.value_or(-1);
        // flowRows takes a plain width, so a missing proposal is replaced by 70, the widest child,
        // matching what sizeThatFits does without one.
        EXPECT_EQ(flow.flowRows(c.proposed.value_or(70), children).size(), c.rows) << c.proposed.value_or(-1);
    }
    EXPECT_EQ(flow.sizeThatFits(300, {}), QSizeF(0, 0));
    EXPECT_EQ(flow.flowRows(130, children), (std::vector<FlowLayoutRow>{{124, 20}, {70, 20}}));
    // The second child sits at 50 + 14 = 64; the second row starts at 20 + 6 = 26.
    EXPECT_EQ(flow.placeSubviews(QRectF(0, 0, 124, 46), children), (std::vector<QPointF>{{0, 0}, {64, 0}, {0, 26}}));
    // Taller children lift the next row; a child sits at the top of its row.
    EXPECT_EQ(flow.placeSubviews(QRectF(10, 5, 124, 80), {{50, 30}, {60, 20}, {70, 20}}),
              (std::vector<QPointF>{{10, 5}, {74, 5}, {10, 41}}));
}

TEST(BreakdownPanelModelTest, NetworksHoverAndTexts) {
    ZemboTelemetry telemetry;
    // Names repeat on purpose: periodNetworks hands the list back as stored, and displayedUsage
    // then has to pick among matches.
    telemetry.breakdownNetworksByPeriod[BreakdownPeriod::today] = {net("b", 0.5), net("a", 1.5), net("b", 7)};
    const auto today = periodNetworks(telemetry, BreakdownPeriod::today);
    EXPECT_EQ(today.size(), 3u);
    EXPECT_EQ(today[0].name, "b");  // unsorted
    EXPECT_TRUE(periodNetworks(telemetry, BreakdownPeriod::thisWeek).empty());
    // No hover shows the total 0.5 + 1.5 + 7 = 9; a hovered name that is no longer present falls
    // back to the same total.
    EXPECT_DOUBLE_EQ(displayedUsage(today, std::nullopt), 9);
    EXPECT_DOUBLE_EQ(displayedUsage(today, QStringLiteral("b")), 0.5);  // the first of that name
    EXPECT_DOUBLE_EQ(displayedUsage(today, QStringLiteral("gone")), 9);
    EXPECT_DOUBLE_EQ(displayedUsage({net("z", 0)}, std::nullopt), 0);

    // The message names the period in lower case, while the analytics label elsewhere is "Last 30
    // Days".
    EXPECT_EQ(breakdownEmptyState(BreakdownPeriod::last30Days).message,
              "No network usage was recorded for last 30 days.");
    EXPECT_EQ(breakdownEmptyState(BreakdownPeriod::custom).message, "No network usage was recorded for custom.");

    // Leaving a chip clears the hover only while it still names that chip; if another chip's enter
    // already replaced it, that hover stays.
    EXPECT_EQ(hoverAfterLeavingChip(QStringLiteral("a"), "a"), std::nullopt);
    EXPECT_EQ(hoverAfterLeavingChip(QStringLiteral("b"), "a"), "b");  // B's enter came first
}

// The state reads visibility through the lambda, so a test flips shown to move the panel on and
// off the active view.
class BreakdownPanelStateTest : public ::testing::Test {
protected:
    testing::ManualScheduler scheduler;
    testing::RecordingProductAnalytics analytics;
    bool shown = true;
    BreakdownPanelState state{analytics, scheduler, [this] { return shown; }};

    using Capture = testing::RecordingProductAnalytics::Capture;
    // Each appearance should yield opened with no properties, followed by viewed carrying the
    // period's label.
    static Capture opened() { return {ZemboPostHogEvent::breakdownViewOpened, {}}; }
    static Capture viewed(const char* period) {
        return {ZemboPostHogEvent::breakdownHistoryViewed, {{"period", period}}};
    }
};

TEST_F(BreakdownPanelStateTest, EachAppearanceReportsOpenedThenThePeriod) {
    // appeared() only posts the report, so nothing is captured until runPosted().
    state.appeared();
    EXPECT_TRUE(analytics.captures.empty());  // on the next turn
    scheduler.runPosted();
    state.hoveredNetworkId = QStringLiteral("a");
    state.selectPeriod(BreakdownPeriod::last30Days);
    // Changing the period drops the hover.
    EXPECT_FALSE(state.hoveredNetworkId);
    state.selectPeriod(BreakdownPeriod::last30Days);  // the same period: nothing
    state.disappeared();
    // The period still changes while off screen, so the next appearance reports This Week.
    state.selectPeriod(BreakdownPeriod::thisWeek);  // off screen: no event
    state.appeared();
    scheduler.runPosted();
    EXPECT_EQ(analytics.captures,
              (std::vector{opened(), viewed("Today"), viewed("Last 30 Days"), opened(), viewed("This Week")}));
}

TEST_F(BreakdownPanelStateTest, NothingWhenNotTheShownViewOrGoneFirst) {
    // With shown false the posted task finds the panel off screen and reports nothing.
    shown = false;
    state.appeared();
    scheduler.runPosted();
    EXPECT_FALSE(state.isVisibleForPostHog());
    shown = true;
    state.appeared();
    state.disappeared();  // gone before the task ran
    // A disappearance before the posted task runs cancels its report.
    scheduler.runPosted();
    // "Show today" while Today is selected changes nothing.
    state.selectPeriod(BreakdownPeriod::today);
    EXPECT_TRUE(analytics.captures.empty());
}

}  // namespace
}  // namespace zembo

/*
 * Exercises BreakdownPanel as a live widget inside a ChartTestEnvironment, whose scheduler,
 * analytics recorder, clock and defaults the panel uses. The fixture feeds telemetry with two
 * networks for Today and an empty This Week, then shows the panel. Pointer moves and synthesised
 * clicks go through the donut, legend, period selector and empty state. The tests then read the
 * shared hover, selected period, emitted signals and captured events back from the panel. A last
 * test renders a gallery state in light and dark schemes and samples pixels for segment and chip
 * colours.
 */
#include "ui/breakdown/breakdown_panel.h"

#include "chart_test_environment.h"
#include "gallery_registry.h"
#include "qt_printers.h"
#include "render_probe.h"
#include "ui/breakdown/breakdown_donut.h"
#include "ui/breakdown/breakdown_legend.h"
#include "ui/controls/gear_menu.h"
#include "ui/controls/period_selector.h"
#include "ui/controls/range_preset.h"
#include "ui/controls/zembo_empty_state.h"
#include "ui/kit/theme.h"

#include <QMenu>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace zembo {
namespace {

using Capture = testing::RecordingProductAnalytics::Capture;

// Unlike the model tests, colour is a parameter here, so render checks can tell segments apart.
BreakdownNetwork net(const char* name, double value, const Color& color) {
    return BreakdownNetwork{QString::fromLatin1(name), QStringLiteral("wifi"), value, color};
}

// A point of the donut at a radius and a layout angle (degrees, clockwise).
QPointF onRing(const BreakdownDonut& donut, double degrees, double radius = 85.5) {
    // The centre comes from the donut's own rect, so the point is in donut widget coordinates.
    const QPointF centre = donut.donutRect().center();
    const double a = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

class BreakdownPanelTest : public ::testing::Test {
protected:
    testing::ChartTestEnvironment env;
    BreakdownPanel panel{env.environment, GearMenuActions{}};
    // Home (3) sorts before Phone (1) in the arcs, so arc 0 is Home and arc 1 is Phone.
    std::vector<BreakdownNetwork> today{net("Home", 3, paletteBlue()), net("Phone", 1, palettePurple())};

    void SetUp() override {
        ZemboTelemetry telemetry;
        telemetry.breakdownNetworksByPeriod[BreakdownPeriod::today] = today;
        // This Week is present but empty, which is how the empty state is reached.
        telemetry.breakdownNetworksByPeriod[BreakdownPeriod::thisWeek] = {};
        panel.setTelemetry(telemetry);
        panel.show();
    }
    // Mid angle of an arc in layout order, so a point there lands well inside that segment rather
    // than near a gap.
    double middle(int index) const {
        const auto arcs = breakdownArcs(today);
        return (arcs[static_cast<std::size_t>(index)].startAngle + arcs[static_cast<std::size_t>(index)].endAngle) / 2;
    }
};

TEST_F(BreakdownPanelTest, EachVisitReportsOpenedThenThePeriodAndEachPeriodChange) {
    // Showing in SetUp posted the first report; running it yields opened and then Today.
    env.scheduler.runPosted();
    panel.selectPeriod(BreakdownPeriod::thisWeek);
    panel.hide();
    panel.selectPeriod(BreakdownPeriod::lastWeek);  // off screen: no event
    // With the panel view switched away, the following show is not reported.
    panel.setPanelView(ZemboPanelView::usage);
    panel.show();  // shown while the panel's view is another: nothing
    env.scheduler.runPosted();
    panel.hide();
    panel.setPanelView(ZemboPanelView::breakdown);
    panel.show();
    // Back on the breakdown view, the report names Last Week, the period picked while hidden.
    env.scheduler.runPosted();
    const Capture opened{ZemboPostHogEvent::breakdownViewOpened, {}};
    const auto viewed = [](const char* period) {
        return Capture{ZemboPostHogEvent::breakdownHistoryViewed, {{"period", period}}};
    };
    EXPECT_EQ(env.analytics.captures,
              (std::vector{opened, viewed("Today"), viewed("This Week"), opened, viewed("Last Week")}));
}

TEST_F(BreakdownPanelTest, DonutAndLegendShareTheHover) {
    BreakdownDonut* donut = panel.donut();
    // With no hover the centre shows the total, 3 + 1.
    EXPECT_EQ(donut->amountText(), "4");  // the total
    testing::movePointer(donut, onRing(*donut, middle(1)));
    EXPECT_EQ(panel.hoveredNetworkId(), "Phone");
    EXPECT_EQ(donut->amountText(), "1");
    testing::movePointer(donut, donut->donutRect().center());  // the hole
    EXPECT_FALSE(panel.hoveredNetworkId());

    // Entering a chip hovers its network; leaving it clears only its own.
    BreakdownLegend* legend = panel.legend();
    const auto chips = legend->chipRects();
    // Legend chips follow the arc order, so chip 0 is Home.
    testing::movePointer(legend, chips[0].center());
    EXPECT_EQ(panel.hoveredNetworkId(), "Home");
    EXPECT_EQ(donut->amountText(), "3");
    // Moving straight from chip 0 to chip 1 hovers Phone; leaving the legend then clears it,
    // because the hover is Phone's own.
    testing::movePointer(legend, chips[1].center());
    EXPECT_EQ(panel.hoveredNetworkId(), "Phone");
    testing::leavePointer(legend);
    EXPECT_FALSE(panel.hoveredNetworkId());

    // A period change clears the hover; an empty period shows the empty state,
    // whose button returns to Today.
    panel.setHoveredNetworkId(QStringLiteral("Home"));
    panel.selectPeriod(BreakdownPeriod::thisWeek);
    EXPECT_FALSE(panel.hoveredNetworkId());
    // The empty state stands in for the donut while the period has no networks.
    ASSERT_NE(panel.emptyState(), nullptr);
    EXPECT_FALSE(donut->isVisible());
    // The button is found as the child widget under the empty state's button rect, then clicked by
    // sending a press and a release to it directly.
    QWidget* button = panel.emptyState()->childAt(panel.emptyState()->buttonRect().center().toPoint());
    ASSERT_NE(button, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
    // The button returns to Today, whose networks remove the empty state again.
    EXPECT_EQ(panel.selectedPeriod(), BreakdownPeriod::today);
    EXPECT_EQ(panel.emptyState(), nullptr);
}

TEST_F(BreakdownPanelTest, ThePeriodChipsSelectAndTheCustomRangeIsWrittenBackFirst) {
    // The initial report is flushed and cleared, so only period events remain to compare.
    env.scheduler.runPosted();
    env.analytics.captures.clear();
    BreakdownPeriodSelector* selector = panel.periodSelector();
    ASSERT_NE(selector, nullptr);
    // Expected: x 22, height 36 and width 360 - 44 - 10 - 36 = 270, with the top level with the
    // gear button's.
    EXPECT_EQ(selector->geometry(), QRect(22, selector->geometry().top(), 360 - 44 - 10 - 36, 36));
    EXPECT_EQ(selector->geometry().top(), panel.gearButton()->geometry().top());
    EXPECT_EQ(selector->model().selectedIndex(), 0);  // "Today"

    panel.setHoveredNetworkId(QStringLiteral("Home"));
    selector->tapChip(2);  // "This Week"
    EXPECT_EQ(panel.selectedPeriod(), BreakdownPeriod::thisWeek);
    EXPECT_FALSE(panel.hoveredNetworkId());
    ASSERT_NE(panel.emptyState(), nullptr);
    panel.selectPeriod(BreakdownPeriod::today);  // as the empty state's button does
    EXPECT_EQ(selector->model().selectedIndex(), 0);

    // Custom goes through the picker: the range is handed out before the
    // period becomes Custom, so the owner can rebuild that period first.
    std::vector<std::string> order;
    std::optional<ZemboCustomRange> written;
    QObject::connect(&panel, &BreakdownPanel::customRangeChanged, [&](const ZemboCustomRange& range) {
        order.push_back("range");
        written = range;
    });
    QObject::connect(&panel, &BreakdownPanel::selectedPeriodChanged,
                     [&](BreakdownPeriod period) { order.push_back(rawValue(period).toStdString()); });
    // Chip 9 opens the range picker without changing the period; only applying the picker selects
    // Custom.
    selector->tapChip(9);
    ASSERT_NE(selector->picker(), nullptr);
    EXPECT_EQ(panel.selectedPeriod(), BreakdownPeriod::today);
    selector->picker()->selectPreset(RangePreset::lastWeek);
    selector->picker()->applyRange();
    // The range signal must arrive before the period signal.
    EXPECT_EQ(order, (std::vector<std::string>{"range", "Custom"}));
    // The written range equals the Last Week preset computed from the environment's clock and
    // configured calendar.
    EXPECT_EQ(written, presetRange(env.clock.now(), RangePreset::lastWeek, configuredCalendar(env.defaults)));
    EXPECT_EQ(panel.selectedPeriod(), BreakdownPeriod::custom);
    const auto viewed = [](const char* period) {
        return Capture{ZemboPostHogEvent::breakdownHistoryViewed, {{"period", period}}};
    };
    // Three viewed events: This Week from the chip, Today from selectPeriod, Custom from the
    // picker.
    EXPECT_EQ(env.analytics.captures, (std::vector{viewed("This Week"), viewed("Today"), viewed("Custom")}));
}

TEST_F(BreakdownPanelTest, TheMenuReadsTheLoginItemStatusEachTimeItOpens) {
    LoginItemStatus status = LoginItemStatus::enabled;
    QStringList shown;
    GearMenuActions actions;
    // Status is read through a lambda, so changing it between makeMenu calls shows whether each
    // menu reads it anew.
    actions.loginItemStatus = [&] { return status; };
    actions.showPanel = [&](ZemboPanelView view) { shown << rawValue(view); };
    actions.feedbackBoardURL = QUrl(QStringLiteral("https://feedback.example/"));
    actions.openSupportPage = [] {};
    BreakdownPanel withMenu(env.environment, actions);
    // 13 actions, dividers included, matching the common entries plus the quit and support tail of
    // the menu model.
    EXPECT_EQ(withMenu.makeMenu()->actions().size(), 13);
    status = LoginItemStatus::requiresApproval;
    auto menu = withMenu.makeMenu();
    // requiresApproval adds the launch-at-login entry and a divider, 15 in all.
    ASSERT_EQ(menu->actions().size(), 15);
    EXPECT_FALSE(menu->actions().back()->icon().isNull());  // the support heart
    // Action 1 is Speed, which calls showPanel with the speed view.
    menu->actions()[1]->trigger();
    EXPECT_EQ(shown, QStringList{"speed"});
}

TEST(BreakdownRender, SegmentColoursAndTheDimmedOnes) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Each scheme renders in its own SchemeScope, building the panel from the gallery's
        // hovered-chip state.
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        testing::SchemeScope scope(scheme);
        const auto* state = gallery::registry().find(QStringLiteral("breakdown/hovered-chip"));
        ASSERT_NE(state, nullptr);
        auto widget = state->make();
        auto* panel = qobject_cast<BreakdownPanel*>(widget.get());
        ASSERT_NE(panel, nullptr);
        const QImage image = snapshotWidget(*panel);
        // The background the faint colours are composited over in the expected values.
        const QColor background = scheme == ColorScheme::dark ? theme::srgb(0.105, 0.105, 0.11) : QColor(Qt::white);
        BreakdownDonut* donut = panel->donut();
        // Arc points are in donut coordinates; the donut's top-left shifts them into the panel
        // image.
        const QPointF origin = donut->geometry().topLeft();
        // The gallery's three networks; the second (purple) is hovered.
        const auto arcs = breakdownArcs({BreakdownNetwork{"Home Fibre 5G", "wifi", 14.2, paletteBlue()},
                                         BreakdownNetwork{"Pixel Hotspot", "personalhotspot", 3.1, palettePurple()},
                                         BreakdownNetwork{"Ethernet", "cable.connector", 1.4, paletteGreen()}});
        // Mid angle of arc i, placed on the ring at radius 85.5 and moved into image coordinates.
        const auto middle = [&](int i) {
            return origin + onRing(*donut, (arcs[static_cast<std::size_t>(i)].startAngle +
                                            arcs[static_cast<std::size_t>(i)].endAngle) /
                                               2);
        };
        // The hovered segment keeps its full palette colour.
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(image, middle(1)), theme::color(palettePurple(), scheme)));
        const QColor faint = scheme == ColorScheme::dark ? theme::white(0.1) : theme::black(0.06);
        // The segments that are not hovered are drawn as a faint black or white over the
        // background.
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(image, middle(0)), testing::over(faint, background)));
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(image, middle(2)), testing::over(faint, background)));
        // The faded chips' dots keep 0.38 of their colour.
        const QRectF chip = panel->legend()->chipRects()[0].translated(panel->legend()->geometry().topLeft());
        // The dot is sampled 5 points in from the chip's left edge at its vertical centre, after
        // translating the chip into panel coordinates.
        EXPECT_TRUE(testing::colorNear(
            testing::pixelAt(image, QPointF(chip.left() + 5, chip.center().y())),
            testing::over(theme::withOpacity(theme::color(paletteBlue(), scheme), 0.38), background)));
    }
}

}  // namespace
}  // namespace zembo

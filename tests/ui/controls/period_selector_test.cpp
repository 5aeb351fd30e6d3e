/*
 * Tests the period selector. PeriodSelectorModel holds the chips and a Binding to the selected
 * period; tapping Custom opens a range picker and selects Custom only on Apply. The Speed and
 * Breakdown selector widgets wrap the model in a horizontally scrolling strip of chips with a
 * popover picker, and they write the range binding before the selection binding. The fixture
 * records binding writes in order and supplies a fake clock, desktop and Berlin calendar. Wheel
 * events go to the window handle, and tests check the scroll offset and which chips are visible.
 */
#include "ui/controls/period_selector.h"

#include "fake_clock.h"
#include "fake_desktop_integration.h"
#include "ui/controls/range_action_button.h"
#include "ui/kit/scroll_gesture_monitor.h"
#include "ui/kit/widget_snapshot.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace zembo {
namespace {

namespace ps = period_selector;

TEST(PeriodSelectorModel, CustomOpensThePickerAndSelectsOnlyOnApply) {
    UsagePeriod selection = UsagePeriod::today;
    PeriodSelectorModel model = makePeriodSelectorModel(
        usagePeriodChips(), UsagePeriod::custom, PeriodSelectorStyle::usage(), Binding<UsagePeriod>::to(selection));
    // Index 3 is "Today" in the usage list, after Session, 30 mins and 1 hour.
    EXPECT_EQ(model.selectedIndex(), 3);
    model.selectPeriod(12);  // "Custom"
    EXPECT_TRUE(model.showsCustomPicker());
    // Opening the picker writes nothing; the earlier selection stays bound.
    EXPECT_EQ(selection, UsagePeriod::today);
    model.cancelCustomRange();  // Cancel, or a click outside
    EXPECT_FALSE(model.showsCustomPicker());
    EXPECT_EQ(selection, UsagePeriod::today);
    model.selectPeriod(12);
    model.applyCustomRange();
    EXPECT_EQ(selection, UsagePeriod::custom);
    EXPECT_FALSE(model.showsCustomPicker());
    // With Custom selected, Custom then Cancel keeps Custom.
    model.selectPeriod(12);
    model.cancelCustomRange();
    EXPECT_EQ(selection, UsagePeriod::custom);
    // Index 5 is the "Week" chip, which maps to thisWeek.
    model.selectPeriod(5);
    EXPECT_EQ(selection, UsagePeriod::thisWeek);
}

TEST(PeriodSelectorModel, ASelectionWithoutAChipHighlightsNothing) {
    UsagePeriod selection = UsagePeriod::hour;
    const std::vector<PeriodChip<UsagePeriod>> chips = {{"Today", UsagePeriod::today}, {"Custom", UsagePeriod::custom}};
    PeriodSelectorModel model = makePeriodSelectorModel(chips, UsagePeriod::custom, PeriodSelectorStyle::usage(),
                                                        Binding<UsagePeriod>::to(selection));
    // hour has no chip in this two-chip list, so nothing is highlighted until a chip is picked.
    EXPECT_EQ(model.selectedIndex(), -1);
    model.selectPeriod(0);
    EXPECT_EQ(model.selectedIndex(), 0);
}

TEST(PeriodSelectorModel, ChipListsAndLooks) {
    QStringList usage;
    for (const auto& chip : usagePeriodChips()) usage << chip.title;
    EXPECT_EQ(usage, (QStringList{"Session", "30 mins", "1 hour", "Today", "Yesterday", "Week", "Last Week", "Month",
                                  "Last Month", "30 Days", "90 Days", "Year", "Custom"}));
    QStringList speed;
    for (const auto& chip : speedPeriodChips()) speed << chip.title;
    EXPECT_EQ(speed, (QStringList{"Realtime", "Today", "Yesterday", "Week", "Last Week", "Month", "Last Month",
                                  "30 Days", "90 Days", "Year", "Custom"}));
    // Ten breakdown chips with Custom last, which is why the breakdown test below taps index 9.
    EXPECT_EQ(breakdownPeriodChips().size(), 10u);
    EXPECT_EQ(breakdownPeriodChips().back().period, BreakdownPeriod::custom);

    EXPECT_EQ(ps::chipForeground(true, ColorScheme::light), ViewColor::theme(ThemeColor::label));
    EXPECT_EQ(ps::chipForeground(true, ColorScheme::dark), ViewColor::theme(ThemeColor::label));
    // Unselected chips differ by scheme: light uses the label at 0.62 alpha, dark uses the
    // secondary label.
    EXPECT_EQ(ps::chipForeground(false, ColorScheme::light), ViewColor::theme(ThemeColor::label, 0.62));
    EXPECT_EQ(ps::chipForeground(false, ColorScheme::dark), ViewColor::theme(ThemeColor::secondaryLabel));
    EXPECT_EQ(ps::chipBackground(ColorScheme::dark), ViewColor::white(0.27));
    EXPECT_EQ(ps::chipBackground(ColorScheme::light), ViewColor::black(0.08));
    EXPECT_EQ(ps::trackColor(ColorScheme::dark), ViewColor::white(0.09));
    EXPECT_EQ(ps::trackColor(ColorScheme::light), ViewColor::black(0.04));
}

class SelectorWidgetTest : public ::testing::Test {
protected:
    Calendar berlin{QTimeZone("Europe/Berlin")};
    // The fake clock fixes "now" at 12 March 2025 14:37 Berlin time, so preset ranges are
    // predictable.
    testing::FakeClock clock{berlin.date(2025, 3, 12, 14, 37)};
    testing::FakeDesktopIntegration desktop;
    // The calendar provider captures this fixture and returns the current berlin member on each
    // call.
    RangePickerEnvironment environment{&clock, [this] { return berlin; },
                                       QLocale(QLocale::English, QLocale::UnitedStates)};
    SpeedPeriod selection = SpeedPeriod::today;
    // Two placeholder dates, so a test can tell whether the range binding was ever written.
    ZemboCustomRange range{Date(1), Date(2)};
    // Each binding setter appends its name here, so tests check both whether writes happened and
    // in what order.
    std::vector<std::string> writes;
    Binding<SpeedPeriod> selectionBinding{[this] { return selection; },
                                          [this](const SpeedPeriod& p) {
                                              selection = p;
                                              writes.push_back("selection");
                                          }};
    Binding<ZemboCustomRange> rangeBinding{[this] { return range; },
                                           [this](const ZemboCustomRange& r) {
                                               range = r;
                                               writes.push_back("range");
                                           }};

    // A speed selector 300 points wide, filling the window, on screen.
    SpeedPeriodSelector& shownInWindow(QWidget& window) {
        // Allocated with the window as parent, so Qt deletes the selector when the window is
        // destroyed. The test keeps only a reference.
        auto& selector = *new SpeedPeriodSelector(selectionBinding, rangeBinding, desktop, &window, environment);
        window.resize(300, 36);
        selector.setGeometry(0, 0, 300, 36);
        window.show();
        return selector;
    }
};

TEST_F(SelectorWidgetTest, ApplyInThePopoverWritesTheRangeThenSelectsCustom) {
    SpeedPeriodSelector selector(selectionBinding, rangeBinding, desktop, nullptr, environment);
    selector.resize(300, 36);
    selector.show();
    // Index 10 is Custom, the last of the 11 speed chips.
    selector.tapChip(10);  // "Custom"
    ASSERT_NE(selector.picker(), nullptr);
    EXPECT_TRUE(selector.popover()->isVisible());
    EXPECT_EQ(selection, SpeedPeriod::today);
    selector.picker()->selectPreset(RangePreset::lastWeek);
    QTest::mouseClick(selector.picker()->applyButton(), Qt::LeftButton);
    // The range is written before the selection, so anything reacting to Custom already sees the
    // new range.
    EXPECT_EQ(writes, (std::vector<std::string>{"range", "selection"}));
    EXPECT_EQ(selection, SpeedPeriod::custom);
    // The stored range equals the preset computed from the fake clock's now in the same calendar.
    EXPECT_EQ(range, presetRange(clock.now(), RangePreset::lastWeek, berlin));
    // Apply tears the picker down, and the model no longer reports it as shown.
    EXPECT_EQ(selector.picker(), nullptr);
    EXPECT_FALSE(selector.model().showsCustomPicker());
}

// Without a compositor the popover's clear parts show black: the band on
// either side of its arrow and the corners of the card below it.
TEST_F(SelectorWidgetTest, WithoutACompositorThePopoverIsCutToItsArrowAndCard) {
    desktop.composited = false;
    SpeedPeriodSelector selector(selectionBinding, rangeBinding, desktop, nullptr, environment);
    selector.resize(300, 36);
    selector.show();
    selector.tapChip(10);
    QWidget* popover = selector.popover();
    ASSERT_NE(popover, nullptr);
    // The arrow tip in popover coordinates: the selector's bottom centre (150, 36) mapped to
    // global, minus the popover's left edge.
    const int tip = selector.mapToGlobal(QPoint(150, 36)).x() - popover->x();
    const int width = popover->width();
    const int height = popover->height();
    struct Case {
        const char* where;
        QPoint point;
        bool kept;
    };
    // Points at y 4 fall in the arrow band and points at y 9 fall on the card's top edge. The
    // "far" points take whichever side lies away from the tip.
    const Case cases[] = {
        {"in the arrow", {tip, 4}, true},
        {"beside the arrow", {tip - 14, 4}, false},
        {"far from the arrow", {tip < width / 2 ? width - 40 : 40, 4}, false},
        {"the card's top-left corner", {0, 9}, false},
        {"the card's bottom-right corner", {width - 1, height - 1}, false},
        {"the card's top edge", {tip < width / 2 ? width - 40 : 40, 9}, true},
        {"the card's middle", {width / 2, height / 2}, true},
    };
    // Copies the mask before it is cleared below, so the drawn pixels can be checked against the
    // kept shape.
    const QRegion shape = popover->mask();
    for (const Case& c : cases) EXPECT_EQ(shape.contains(c.point), c.kept) << c.where;
    // All it keeps it draws opaque: nothing shows darkened round the edge.
    // (Drawn without the cut, which a picture of the window would take on.)
    popover->clearMask();
    const QImage drawn = grabDrawn(*popover).toImage();
    int partlyClear = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // Counts pixels inside the kept shape that are not fully opaque; any such pixel would
            // show dark against the black.
            if (shape.contains(QPoint(x, y)) && qAlpha(drawn.pixel(x, y)) < 255) ++partlyClear;
        }
    }
    EXPECT_EQ(partlyClear, 0);
}

TEST_F(SelectorWidgetTest, AClickOutsideOrCancelChangesNothing) {
    BreakdownPeriod breakdown = BreakdownPeriod::thisMonth;
    BreakdownPeriodSelector selector(Binding<BreakdownPeriod>::to(breakdown), rangeBinding, desktop, nullptr,
                                     environment);
    selector.resize(300, 36);
    selector.show();
    // Index 9 is Custom among the 10 breakdown chips.
    selector.tapChip(9);
    ASSERT_NE(selector.popover(), nullptr);
    selector.picker()->selectPreset(RangePreset::today);
    selector.popover()->hide();  // what a click outside a popup does
    EXPECT_FALSE(selector.model().showsCustomPicker());
    selector.tapChip(9);
    selector.picker()->selectPreset(RangePreset::today);
    QTest::mouseClick(selector.picker()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(selector.model().showsCustomPicker());
    EXPECT_EQ(breakdown, BreakdownPeriod::thisMonth);
    EXPECT_EQ(range, (ZemboCustomRange{Date(1), Date(2)}));
    // Neither dismissal wrote to either binding, even though a preset had been picked each time.
    EXPECT_TRUE(writes.empty());
}

TEST_F(SelectorWidgetTest, ChipsScrollSidewaysInsideTheCapsuleAndClicksSelect) {
    QWidget window;
    SpeedPeriodSelector& selector = shownInWindow(window);
    EXPECT_EQ(selector.height(), 36);
    // The first chip sits 3 points in from the capsule's top-left corner and is 30 high within the
    // 36-point height.
    EXPECT_EQ(selector.chipRects().front(), QRectF(3, 3, selector.chipRects().front().width(), 30));
    // Wider than its 300 points: a horizontal swipe over it is the strip's, not the panel's.
    EXPECT_TRUE(isOverHorizontalScrollArea(&window, QPointF(150, 18)));
    // Clicks land on the viewport, which holds the scrolled chips.
    QTest::mouseClick(selector.viewport(), Qt::LeftButton, {}, selector.chipRects()[0].center().toPoint());
    EXPECT_EQ(selection, SpeedPeriod::session);
}

// Whether chip i lies whole inside the strip's visible part.
bool chipShown(const PeriodSelectorStrip& strip, int index) {
    // Chip rects are in content coordinates, so the chip counts as shown when it lies inside
    // [offset, offset + viewport width].
    const QRectF chip = strip.chipRects()[static_cast<std::size_t>(index)];
    return chip.left() >= strip.scrollOffset() && chip.right() <= strip.scrollOffset() + strip.viewport()->width();
}

// A wheel event at a point of the window, delivered as the platform does.
void wheel(QWidget& window, QPointF at, QPoint angleDelta, QPoint pixelDelta = {}) {
    // Carries both pixel and angle deltas, with no scroll phase and no inversion.
    QWheelEvent event(at, window.mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent to the QWindow rather than the widget, so Qt routes it to the widget under the point.
    QApplication::sendEvent(window.windowHandle(), &event);
}

TEST_F(SelectorWidgetTest, AnOrdinaryWheelReachesEveryChip) {
    QWidget window;
    SpeedPeriodSelector& selector = shownInWindow(window);
    const int custom = static_cast<int>(selector.chipRects().size()) - 1;
    // Precondition: at 300 points the last chip starts out of view, so scrolling has something to
    // reach.
    ASSERT_FALSE(chipShown(selector, custom));

    struct Case {
        const char* device;
        QPoint towardsEnd;  // angle delta, pixel delta
        QPoint pixels;
    };
    const Case cases[] = {
        {"vertical mouse wheel", {0, -120}, {}},
        {"horizontal wheel", {-120, 0}, {}},
        {"touchpad swipe", {-30, 0}, {-15, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Back to the start, then on to the end, a notch at a time.
        for (int i = 0; i < 60 && selector.scrollOffset() > 0; ++i) wheel(window, {150, 18}, -c.towardsEnd, -c.pixels);
        EXPECT_EQ(selector.scrollOffset(), 0.0);
        for (int i = 0; i < 60 && !chipShown(selector, custom); ++i) wheel(window, {150, 18}, c.towardsEnd, c.pixels);
        EXPECT_TRUE(chipShown(selector, custom));
    }
    // "Custom" now takes a click where it shows.
    const QPointF customAt = selector.chipRects().back().center() - QPointF(selector.scrollOffset(), 0);
    QTest::mouseClick(selector.viewport(), Qt::LeftButton, {}, customAt.toPoint());
    EXPECT_NE(selector.picker(), nullptr);
}

TEST_F(SelectorWidgetTest, ASelectionFromElsewhereScrollsIntoViewOnce) {
    selection = SpeedPeriod::custom;  // restored
    QWidget window;
    SpeedPeriodSelector& selector = shownInWindow(window);
    // A restored Custom selection scrolls its chip, index 10, into view when the strip is created.
    EXPECT_TRUE(chipShown(selector, 10));

    selection = SpeedPeriod::session;  // "Show today", a notification route...
    // refreshSelection reads the binding again and scrolls the newly selected chip into view.
    selector.refreshSelection();
    EXPECT_TRUE(chipShown(selector, 0));
    selection = SpeedPeriod::thisYear;
    selector.refreshSelection();
    // thisYear is the "Year" chip at index 9.
    EXPECT_TRUE(chipShown(selector, 9));

    // The user scrolls away; the next refresh of the same selection leaves the strip where it is.
    for (int i = 0; i < 60 && selector.scrollOffset() > 0; ++i) wheel(window, {150, 18}, {0, 120});
    ASSERT_EQ(selector.scrollOffset(), 0.0);
    // The selection is unchanged since the last refresh, so the strip stays where the user left
    // it.
    selector.refreshSelection();
    EXPECT_EQ(selector.scrollOffset(), 0.0);
}

}  // namespace
}  // namespace zembo

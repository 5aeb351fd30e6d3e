/*
 * Checks the speed history card's model. It covers the average, peak and lowest picks over a
 * period's samples, where the tooltip anchors for a picked sample, the extreme card's peak/lowest
 * switching, and the card's content per mode. SpeedHistoryCardState runs on a FakeClock and a
 * ManualScheduler, so timer ticks and wheel gates happen only when the test advances time.
 */
#include "ui/charts/extreme_speed_card_model.h"
#include "ui/charts/speed_history_card_model.h"

#include "chart_samples.h"
#include "fake_clock.h"
#include "manual_scheduler.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::speed;

TEST(SpeedHistoryCardModelTest, AverageCountsEverySampleWithData) {
    SpeedSample peakOnly = speed("p", 0);
    peakOnly.extremeSpeed = 500;
    const std::vector<SpeedSample> samples{speed("a", 100, 50), speed("b", 0), peakOnly, speed("c", 0, 10)};
    // (105 + 0 + 6) / 3: the empty sample is left out, the peak-only one counts with 0.
    EXPECT_DOUBLE_EQ(averageBlendedSpeed(samples), 37);
    // An empty list and a list with no data both give 0.
    EXPECT_EQ(averageBlendedSpeed({}), 0);
    EXPECT_EQ(averageBlendedSpeed({speed("z", 0)}), 0);
    EXPECT_EQ(speedHistoryCaption(SpeedPeriod::last90Days), "Avg speed • 90 Days");
}

TEST(SpeedHistoryCardModelTest, PeakAndLowestKeepTheEarliestOnTies) {
    SpeedSample peakOnly = speed("p", 0);
    peakOnly.extremeSpeed = 500;
    peakOnly.lowestSpeed = 500;
    SpeedSample lowMark = speed("l", 80);
    lowMark.lowestSpeed = 2;
    const std::vector<SpeedSample> samples{speed("a", 40), speed("b", 0), speed("c", 90),
                                           peakOnly,       lowMark,       speed("d", 2)};
    // "p" wins through its extremeSpeed of 500 over c's download of 90. For lowest, l's
    // lowestSpeed of 2 ties d's download of 2, and "b", having no data, takes no part.
    EXPECT_EQ(peakSpeedSample(samples)->label, "p");
    EXPECT_EQ(lowestSpeedSample(samples)->label, "l");  // 2 ties with "d": the earlier wins
    EXPECT_EQ(peakSpeedSample({speed("x", 5), speed("y", 5)})->label, "x");
    EXPECT_FALSE(peakSpeedSample({speed("z", 0)}));
    EXPECT_FALSE(lowestSpeedSample({}));

    const std::vector<SpeedSample> twins{speed("t", 0), speed("t", 9)};
    // Lookup by id returns the first match whether or not it carries data.
    EXPECT_EQ(hoveredSpeedSample(twins, QStringLiteral("t-"))->download, 0);  // finds samples without data too
}

TEST(SpeedHistoryCardModelTest, TooltipAnchorForAPickedSample) {
    const std::vector<SpeedSample> samples{speed("a", 75), speed("b", 150), speed("c", 0, 1)};
    struct Case {
        const char* name;
        SpeedSample sample;
        SpeedChartStyle style;
        QSizeF size;
        std::optional<QPointF> anchor;
    };
    // Line points are 150 apart, with y = 68 − download × 68 / 150. For bars, width 328 leaves a
    // 300 plot with lanes of 100, so "a" anchors at centre 50 and top 76 − 38. The upload-only "c"
    // anchors at the baseline 76. Width 20 leaves lanes of 1/3, putting "b" at 0.5.
    const Case cases[] = {
        {"line", samples[1], SpeedChartStyle::line, {300, 92}, QPointF(150, 0)},
        {"line, first", samples[0], SpeedChartStyle::line, {300, 92}, QPointF(0, 34)},
        {"bars", samples[0], SpeedChartStyle::bar, {328, 92}, QPointF(50, 38)},
        {"bars, no download", samples[2], SpeedChartStyle::bar, {328, 92}, QPointF(250, 76)},
        {"bars narrower than 29", samples[1], SpeedChartStyle::bar, {20, 92}, QPointF(0.5, 0)},
        {"not measured", samples[0], SpeedChartStyle::bar, {0, 0}, std::nullopt},
        {"unknown sample", speed("x", 1), SpeedChartStyle::line, {300, 92}, std::nullopt},
    };
    // An unmeasured size or an id that is not in the list gives no anchor.
    for (const auto& c : cases) {
        EXPECT_EQ(speedTooltipAnchor(samples, c.sample, c.style, c.size), c.anchor) << c.name;
    }
    // A single 150 Mbps sample reaches the top, so it anchors at (0, 0).
    EXPECT_EQ(speedTooltipAnchor({speed("a", 150)}, speed("a", 150), SpeedChartStyle::line, {300, 92}), QPointF(0, 0));
}

// The extreme card's mode on a fake clock: the timer every 10 s, the wheel
// gate of 0.48 s and the timer's 9.8 s wait after the last switch.
TEST(SpeedHistoryCardModelTest, ExtremeModeStateTable) {
    testing::FakeClock clock;  // uptime starts at 1000
    testing::ManualScheduler scheduler(&clock);
    SpeedHistoryCardState state(clock, scheduler);
    int slides = 0;
    state.onExtremeModeChanged = [&] { ++slides; };
    // The first tick, at 1010, switches to lowest.
    state.startTimer();

    using Mode = SpeedExtremeMode;
    using Dir = SpeedExtremeTransitionDirection;
    struct Step {
        const char* what;
        double advance;
        std::optional<double> wheel;  // a wheel event after advancing
        bool switched;
        Mode mode;
        Dir direction;
        double lastTime;
    };
    // Wheel events are ignored until 0.48 s after the last recorded time, and ignored ones leave
    // that time alone (1010.9 keeps 1010.5). A delta towards the shown mode switches nothing but
    // still records the time. A tick waits while less than 9.8 s has passed since that time: 1020
    // is only 8.6 s after 1011.4. Negative deltas lead to peak with direction down, zero or
    // positive ones to lowest with direction up, and ticks slide up either way.
    const Step steps[] = {
        {"first tick always switches", 10, std::nullopt, true, Mode::lowest, Dir::up, 1010},
        {"wheel within 0.48 s is ignored", 0.3, -1, false, Mode::lowest, Dir::up, 1010},
        {"wheel down to peak", 0.2, -1, true, Mode::peak, Dir::down, 1010.5},
        {"second wheel 0.4 s later", 0.4, 1, false, Mode::peak, Dir::down, 1010.5},
        {"wheel towards the shown mode records the time", 0.5, -2, false, Mode::peak, Dir::down, 1011.4},
        {"tick 8.6 s after the wheel waits", 8.6, std::nullopt, false, Mode::peak, Dir::down, 1011.4},
        {"next tick switches, sliding up", 10, std::nullopt, true, Mode::lowest, Dir::up, 1030},
        {"a zero delta counts as up", 0.5, 0, false, Mode::lowest, Dir::up, 1030.5},
        {"tick 9.5 s later waits", 9.5, std::nullopt, false, Mode::lowest, Dir::up, 1030.5},
        {"tick after 19.5 s switches", 10, std::nullopt, true, Mode::peak, Dir::up, 1050},
        {"wheel up to lowest", 1, 3, true, Mode::lowest, Dir::up, 1051},
    };
    for (const auto& s : steps) {
        const int before = slides;
        scheduler.advance(s.advance);
        // Ticks show up through the slide counter; for a wheel step, the wheel's own return value
        // decides.
        bool switched = slides != before;
        if (s.wheel) {
            switched = state.wheel(*s.wheel);
        }
        EXPECT_EQ(switched, s.switched) << s.what;
        EXPECT_EQ(state.extremeMode, s.mode) << s.what;
        EXPECT_EQ(state.transitionDirection, s.direction) << s.what;
        EXPECT_NEAR(state.lastExtremeScrollTime, s.lastTime, 1e-9) << s.what;
    }

    // After stopTimer no tick fires and no delayed task is left.
    state.stopTimer();
    scheduler.advance(60);
    EXPECT_EQ(state.extremeMode, Mode::lowest);
    EXPECT_EQ(scheduler.pendingDelayed(), 0u);
}

TEST(SpeedHistoryCardModelTest, ClicksAndPeriodChanges) {
    testing::FakeClock clock;
    testing::ManualScheduler scheduler(&clock);
    SpeedHistoryCardState state(clock, scheduler);
    const std::vector<SpeedSample> samples{speed("a", 75), speed("b", 150)};

    // Before the chart is measured the click sets the id but no anchor.
    state.extremeCardClicked(samples, {0, 0});
    // The click hovers the peak sample "b". At size 0 × 0 there is no anchor.
    EXPECT_EQ(state.hover.sampleId, "b-");
    EXPECT_FALSE(state.hover.anchor);
    state.extremeCardClicked(samples, {328, 92});
    // Width 328 gives lanes of 150 for two samples, so the centre is 225, and 150 Mbps reaches the
    // top at y 0.
    EXPECT_EQ(state.hover.anchor, QPointF(225, 0));        // bars: lanes of 150
    EXPECT_EQ(state.extremeMode, SpeedExtremeMode::peak);  // a click never switches the mode

    state.extremeCardClicked({}, {328, 92});  // nothing shown: nothing changes
    EXPECT_EQ(state.hover.sampleId, "b-");

    // A double click switches from bars to the line and drops the hover. A period change drops the
    // hover but keeps the form.
    state.doubleClick();
    EXPECT_EQ(state.style, SpeedChartStyle::line);
    EXPECT_EQ(state.hover, ChartHoverState{});
    state.hover.set(ChartHover{"a-", {1, 2}});
    state.periodChanged();
    EXPECT_EQ(state.hover, ChartHoverState{});
    EXPECT_EQ(state.style, SpeedChartStyle::line);  // the form stays
}

TEST(ExtremeSpeedCardModelTest, ContentByModeAndSample) {
    SpeedSample s = speed("14", 80);
    s.extremeSpeed = 1250;
    s.peakMarkerTime = QStringLiteral("14:21:09");
    // Peak shows extremeSpeed 1250 as 1.25 Gbps, at peakMarkerTime.
    const auto peak = extremeSpeedCardContent(SpeedExtremeMode::peak, s);
    EXPECT_EQ(peak.title, "Peak");
    EXPECT_EQ(peak.symbol, "arrow.up.circle.dotted");
    EXPECT_EQ(peak.symbolColor, ThemeColor::systemCyan);
    EXPECT_EQ(peak.speedText, "1.25 Gbps");
    EXPECT_EQ(peak.timeText, "14:21:09");
    EXPECT_EQ(peak.upperDotOpacity, 0.88);
    EXPECT_EQ(peak.lowerDotOpacity, 0.28);

    const auto lowest = extremeSpeedCardContent(SpeedExtremeMode::lowest, s);  // no lowestSpeed: the download
    EXPECT_EQ(lowest.title, "Lowest");
    EXPECT_EQ(lowest.symbol, "arrow.down.circle.dotted");
    EXPECT_EQ(lowest.symbolColor, ThemeColor::systemRed);
    EXPECT_EQ(lowest.speedText, "80 Mbps");
    // The time comes from the label "14" as 14:00:00, and the dot opacities swap between the
    // modes.
    EXPECT_EQ(lowest.timeText, "14:00:00");
    EXPECT_EQ(lowest.upperDotOpacity, 0.28);

    EXPECT_EQ(extremeSpeedCardContent(SpeedExtremeMode::peak, speed("0", 0)).speedText, "0 Kbps");
    // With no sample at all, the card shows dash placeholders.
    const auto empty = extremeSpeedCardContent(SpeedExtremeMode::lowest, std::nullopt);
    EXPECT_EQ(empty.title, "Lowest");
    EXPECT_EQ(empty.speedText, "--");
    EXPECT_EQ(empty.timeText, "--:--:--");
}

}  // namespace
}  // namespace zembo

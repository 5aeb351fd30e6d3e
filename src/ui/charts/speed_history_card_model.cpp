/*
 * Selection rules for the speed card, plus the state behind its handlers. extreme() walks the
 * samples once and keeps the first best sample that carries data. speedTooltipAnchor repeats the
 * chart geometry so that a click on the extreme card can aim a tooltip without asking the chart.
 * In SpeedHistoryCardState, both wheel and timerTick write lastExtremeScrollTime, so a wheel
 * switch also delays the timer's next flip. scheduleTick re-arms itself on every fire until
 * stopTimer cancels it.
 */
#include "ui/charts/speed_history_card_model.h"

#include "platform/clock.h"
#include "platform/scheduler.h"
#include "ui/charts/speed_chart_model.h"

#include <algorithm>

namespace zembo {

namespace {

template <typename Key, typename Better>
std::optional<SpeedSample> extreme(const std::vector<SpeedSample>& samples, Key key, Better better) {
    std::optional<SpeedSample> choice;
    for (const SpeedSample& s : samples) {
        // The strict comparison keeps the earliest of equal values. Samples without data are
        // skipped, so an empty or data-free list gives nothing.
        if (s.carriesData() && (!choice || better(key(s), key(*choice)))) {
            choice = s;
        }
    }
    return choice;
}

}  // namespace

std::optional<SpeedSample> peakSpeedSample(const std::vector<SpeedSample>& samples) {
    return extreme(
        samples, [](const SpeedSample& s) { return s.extremeSpeed.value_or(s.download); },
        [](double a, double b) { return a > b; });
}

std::optional<SpeedSample> lowestSpeedSample(const std::vector<SpeedSample>& samples) {
    return extreme(
        samples, [](const SpeedSample& s) { return s.lowestSpeed.value_or(s.download); },
        [](double a, double b) { return a < b; });
}

std::optional<SpeedSample> hoveredSpeedSample(const std::vector<SpeedSample>& samples,
                                              const std::optional<QString>& hoveredSampleId) {
    return firstSampleWithId(samples, hoveredSampleId);
}

std::optional<QPointF> speedTooltipAnchor(const std::vector<SpeedSample>& samples, const SpeedSample& sample,
                                          SpeedChartStyle style, QSizeF chartSize) {
    const QString id = sample.id();
    // The position of the first sample with the same id decides where the tooltip aims.
    const auto it = std::find_if(samples.begin(), samples.end(), [&](const SpeedSample& s) { return s.id() == id; });
    const double w = chartSize.width();
    // A width of zero, a negative width or NaN means the chart is not measured yet.
    if (it == samples.end() || !(w > 0.0)) {
        return std::nullopt;
    }
    const auto n = static_cast<double>(samples.size());
    const auto i = static_cast<double>(it - samples.begin());
    const double d = sample.download;
    if (style == SpeedChartStyle::line) {
        // Example: 5 samples over 400 px put index 2 at x 200. A single sample sits at x 0.
        const double x = n <= 1 ? 0.0 : i * w / (n - 1);
        return QPointF(x, 68.0 - d / kSpeedChartFullScale * 68.0);
    }
    // Example: a width of 228 with 4 samples gives lanes of 50, so index 1 is centred at x 75; 150
    // Mbps gives y 0.
    const double lane = std::max(1.0, w - SpeedBarChartLayout::kAxisWidth) / n;
    const double minimum = d > 0 ? 18.0 : 0.0;
    return QPointF((i + 0.5) * lane, 76.0 - std::max(minimum, d / kSpeedChartFullScale * 76.0));
}

QString speedHistoryCaption(SpeedPeriod period) { return QStringLiteral("Avg speed • ") + title(period); }

SpeedHistoryCardState::SpeedHistoryCardState(const Clock& clock, Scheduler& scheduler, SpeedChartStyle initialStyle)
    : style(initialStyle), clock_(clock), scheduler_(scheduler) {}

SpeedHistoryCardState::~SpeedHistoryCardState() { stopTimer(); }

bool SpeedHistoryCardState::wheel(double deltaY) {
    const double now = clock_.uptime();
    if (now - lastExtremeScrollTime <= kWheelGate) {
        return false;
    }
    // The time is recorded before the mode check, so even a wheel event toward the current mode
    // restarts both gates.
    lastExtremeScrollTime = now;
    // A delta of zero counts as upward and selects lowest; negative deltas select peak.
    const SpeedExtremeMode target = deltaY >= 0 ? SpeedExtremeMode::lowest : SpeedExtremeMode::peak;
    if (target == extremeMode) {
        return false;
    }
    transitionDirection = deltaY >= 0 ? SpeedExtremeTransitionDirection::up : SpeedExtremeTransitionDirection::down;
    extremeMode = target;
    return true;
}

bool SpeedHistoryCardState::timerTick() {
    const double now = clock_.uptime();
    // The 9.8 s gate is below the 10 s interval, so a tick is not lost to small scheduling delays.
    // A wheel switch 3 s before a tick makes that tick fail, and the flip waits for the following
    // tick.
    if (now - lastExtremeScrollTime < kTimerGate) {
        return false;
    }
    lastExtremeScrollTime = now;
    transitionDirection = SpeedExtremeTransitionDirection::up;
    extremeMode = extremeMode == SpeedExtremeMode::peak ? SpeedExtremeMode::lowest : SpeedExtremeMode::peak;
    return true;
}

void SpeedHistoryCardState::startTimer() {
    // The guard stops a second show from starting a second timer.
    if (!timer_) {
        scheduleTick();
    }
}

void SpeedHistoryCardState::stopTimer() {
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
}

void SpeedHistoryCardState::scheduleTick() {
    // Cancelled by stopTimer() (and so by the destructor) before `this` goes.
    timer_ = scheduler_.after(kTimerInterval, [this] {
        // The next tick is armed first, so timer_ holds the live handle and a stopTimer called
        // from onExtremeModeChanged cancels it.
        scheduleTick();
        if (timerTick() && onExtremeModeChanged) {
            onExtremeModeChanged();
        }
    });
}

std::optional<SpeedSample> SpeedHistoryCardState::extremeSample(const std::vector<SpeedSample>& samples) const {
    return extremeMode == SpeedExtremeMode::lowest ? lowestSpeedSample(samples) : peakSpeedSample(samples);
}

void SpeedHistoryCardState::extremeCardClicked(const std::vector<SpeedSample>& samples, QSizeF chartSize) {
    const auto shown = extremeSample(samples);
    if (!shown) {
        return;
    }
    hover.sampleId = shown->id();
    // The anchor stays empty when the chart has no width yet; the id is still set.
    hover.anchor = speedTooltipAnchor(samples, *shown, style, chartSize);
}

void SpeedHistoryCardState::doubleClick() {
    // The hover is cleared because its anchor was computed for the old form's geometry.
    hover.clear();
    style = toggled(style);
}

}  // namespace zembo

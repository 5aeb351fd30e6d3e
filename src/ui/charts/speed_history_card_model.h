#pragma once

#include "platform/scheduler.h"
#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"
#include "ui/charts/history_card_model.h"

#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zembo {

class Clock;

// The speed history card's figures, over the period's samples.

// The average speed is averageBlendedSpeed (telemetry_samples.h).
// The highest extremeSpeed (else download) and the lowest lowestSpeed
// (else download) among the samples with data; ties keep the earliest.
std::optional<SpeedSample> peakSpeedSample(const std::vector<SpeedSample>& samples);
std::optional<SpeedSample> lowestSpeedSample(const std::vector<SpeedSample>& samples);
std::optional<SpeedSample> hoveredSpeedSample(const std::vector<SpeedSample>& samples,
                                              const std::optional<QString>& hoveredSampleId);
// Where the tooltip of a sample picked on the extreme card aims: spread
// evenly over the measured chart width (the line from edge to edge, the
// bars in lanes left of the 28 px scale); none before the chart is measured.
std::optional<QPointF> speedTooltipAnchor(const std::vector<SpeedSample>& samples, const SpeedSample& sample,
                                          SpeedChartStyle style, QSizeF chartSize);

// "Avg speed • " and the period's title.
QString speedHistoryCaption(SpeedPeriod period);

// The card's handler state: the chart form and hover shared with the usage
// card, and the extreme card's mode, switched by the wheel (at most once
// per 0.48 s) and by a 10 s timer that waits 9.8 s after the last switch.
class SpeedHistoryCardState {
public:
    static constexpr double kWheelGate = 0.48;
    static constexpr double kTimerInterval = 10.0;
    static constexpr double kTimerGate = 9.8;

    SpeedHistoryCardState(const Clock& clock, Scheduler& scheduler, SpeedChartStyle style = SpeedChartStyle::bar);
    ~SpeedHistoryCardState();
    SpeedHistoryCardState(const SpeedHistoryCardState&) = delete;
    SpeedHistoryCardState& operator=(const SpeedHistoryCardState&) = delete;

    SpeedChartStyle style = SpeedChartStyle::bar;
    ChartHoverState hover;
    SpeedExtremeMode extremeMode = SpeedExtremeMode::peak;
    SpeedExtremeTransitionDirection transitionDirection = SpeedExtremeTransitionDirection::up;
    double lastExtremeScrollTime = 0;

    // Each returns whether the extreme mode changed (the card slides).
    bool wheel(double deltaY);
    bool timerTick();

    // The card is on screen: the 10 s timer runs, calling timerTick and then
    // onExtremeModeChanged when the mode changed.
    void startTimer();
    void stopTimer();
    std::function<void()> onExtremeModeChanged;

    // The sample the extreme card shows, per mode.
    std::optional<SpeedSample> extremeSample(const std::vector<SpeedSample>& samples) const;
    // A click on the extreme card shows its sample's tooltip.
    void extremeCardClicked(const std::vector<SpeedSample>& samples, QSizeF chartSize);
    void doubleClick();
    void periodChanged() { hover.clear(); }

private:
    void scheduleTick();

    const Clock& clock_;
    Scheduler& scheduler_;
    ScheduledTaskHandle timer_;
};

}  // namespace zembo

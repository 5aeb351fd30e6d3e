/*
 * Holds the speed page's period, Realtime mode, chart style and tutorial step. Each setter emits
 * its signal only on a real change. Swipes, notification routes, tutorial steps and appearance all
 * end in setSelectedPeriod, selectRealtimeMode or a direct mode write. The view reads what to show
 * from the const getters. Analytics come in two steps: appear defers speedViewed once per visible
 * span, and only after that do period changes report history views.
 */
#include "ui/panel/speed_panel_controller.h"

#include "analytics/product_analytics.h"
#include "platform/clock.h"
#include "platform/scheduler.h"

namespace zembo {
namespace {

// A route to the speed page with any other detail is ignored as well.
bool opensLastSpeedTestResult(const ZemboNotificationRouteRequest& route) {
    return route.panelView == ZemboPanelView::speed && route.detail == ZemboNotificationRouteDetail::speedTestResult;
}

// The steps that explain the dial keep the page on it.
bool holdsLiveDial(std::optional<ZemboTutorialStep> step) {
    // An empty optional compares unequal to every step, so a panel with no tutorial returns false
    // and leaves the page alone.
    return step == ZemboTutorialStep::speedDial || step == ZemboTutorialStep::speedMode ||
           step == ZemboTutorialStep::speedSwipe;
}

}  // namespace

EmptyStateContent speedEmptyState(SpeedPeriod period) {
    return {
        QStringLiteral("No speed data"),
        QStringLiteral("No download or upload samples were captured for ") + title(period).toLower() + QLatin1Char('.'),
        QStringLiteral("Show today"),
        Color::systemColor(SystemColor::orange),
        {QStringLiteral("speedometer"), QStringLiteral("wifi.slash"), QStringLiteral("clock")},
    };
}

// The tutorial step is only stored here, and no signal is emitted; its hold on the dial is applied
// later, in appear.
SpeedPanelController::SpeedPanelController(Dependencies dependencies, std::optional<ZemboTutorialStep> tutorialStep,
                                           QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)), tutorialStep_(tutorialStep) {}

SpeedPanelController::~SpeedPanelController() = default;

// gauge to speedTest is a swap; gauge to historyChart, or gauge to gauge, replaces the content at
// once.
bool isRealtimeModeSwap(SpeedContent from, SpeedContent to) {
    auto isRealtime = [](SpeedContent content) {
        return content == SpeedContent::gauge || content == SpeedContent::speedTest;
    };
    return from != to && isRealtime(from) && isRealtime(to);
}

// Every history period counts as realtime content, so session in speed-test mode is the one false
// case.
bool SpeedPanelController::showsRealtimeContent() const {
    return selectedPeriod_ != SpeedPeriod::session || realtimeMode_ == RealtimeSpeedMode::realtime;
}

int SpeedPanelController::speedContentHeight() const {
    return showsRealtimeContent() ? kDialContentHeight : kSpeedTestContentHeight;
}

int SpeedPanelController::verticalSwipeBottomExclusion() const {
    return showsRealtimeContent() ? kRealtimeSwipeBottomExclusion : 0;
}

// The session period picks by mode and never asks telemetry; other periods ask telemetry, and a
// period without samples gives emptyState.
SpeedContent SpeedPanelController::content(const ZemboTelemetry& telemetry) const {
    if (selectedPeriod_ == SpeedPeriod::session) {
        return realtimeMode_ == RealtimeSpeedMode::realtime ? SpeedContent::gauge : SpeedContent::speedTest;
    }
    return telemetry.hasSpeedData(selectedPeriod_) ? SpeedContent::historyChart : SpeedContent::emptyState;
}

void SpeedPanelController::setSelectedPeriod(SpeedPeriod period) {
    if (period == selectedPeriod_) {
        return;
    }
    selectedPeriod_ = period;
    emit selectedPeriodChanged(period);
    trackSpeedHistoryViewed();
}

void SpeedPanelController::selectRealtimeMode(RealtimeSpeedMode mode) {
    if (mode == realtimeMode_) {
        return;
    }
    realtimeMode_ = mode;
    emit realtimeModeChanged(mode);
}

void SpeedPanelController::handleRealtimeModeScroll(double dy) {
    // The gate is asked only after the swipe is allowed, so refused swipes start no quiet time. A
    // gated swipe towards the mode already shown still spends the quiet time.
    if (!acceptsVerticalSwipes() || !verticalSwipeGate_.accept(deps_.clock.uptime())) {
        return;
    }
    // dy of exactly 0 counts towards the speed test.
    selectRealtimeMode(dy >= 0 ? RealtimeSpeedMode::speedTest : RealtimeSpeedMode::realtime);
}

void SpeedPanelController::handleRouteRequest(const ZemboNotificationRouteRequest& route) {
    if (!opensLastSpeedTestResult(route)) {
        return;
    }
    setSelectedPeriod(SpeedPeriod::session);
    // Unconditional: the route always lands on the speed-test card.
    if (realtimeMode_ != RealtimeSpeedMode::speedTest) {
        realtimeMode_ = RealtimeSpeedMode::speedTest;
        emit realtimeModeChanged(realtimeMode_);
    }
    if (deps_.restoreLastResult) {
        deps_.restoreLastResult();
    }
}

void SpeedPanelController::setTutorialStep(std::optional<ZemboTutorialStep> step) {
    if (step == tutorialStep_) {
        return;
    }
    tutorialStep_ = step;
    emit tutorialStepChanged();
    applyTutorialStep(step);
}

void SpeedPanelController::applyTutorialStep(std::optional<ZemboTutorialStep> step) {
    if (!holdsLiveDial(step)) {
        return;
    }
    setSelectedPeriod(SpeedPeriod::session);
    selectRealtimeMode(RealtimeSpeedMode::realtime);
}

void SpeedPanelController::setChartStyle(SpeedChartStyle style) {
    if (style == chartStyle_) {
        return;
    }
    chartStyle_ = style;
    emit chartStyleChanged(style);
}

void SpeedPanelController::toggleChartStyle() {
    setChartStyle(chartStyle_ == SpeedChartStyle::bar ? SpeedChartStyle::line : SpeedChartStyle::bar);
}

void SpeedPanelController::appear() {
    // A held route first, so the tutorial's hold on the dial wins over it.
    if (deps_.heldRoute) {
        // heldRoute is never cleared, so each appear replays the last route that was asked for.
        if (const std::optional<ZemboNotificationRouteRequest> route = deps_.heldRoute()) {
            handleRouteRequest(*route);
        }
    }
    applyTutorialStep(tutorialStep_);

    // Deferred through the scheduler rather than sent here; disappear's cancel keeps a showing
    // that ends before the task runs from counting.
    viewedTask_.start(deps_.scheduler, [this] { trackSpeedViewed(); });
}

void SpeedPanelController::disappear() {
    viewedTask_.cancel();
    isVisibleForPostHog_ = false;
}

void SpeedPanelController::trackSpeedViewed() {
    // Skipped if another page is shown when the task runs, or this span was already counted.
    if (deps_.panelView() != ZemboPanelView::speed || isVisibleForPostHog_) {
        return;
    }
    isVisibleForPostHog_ = true;
    deps_.productAnalytics.capture(ZemboPostHogEvent::speedViewed);
    trackSpeedHistoryViewed();
}

void SpeedPanelController::trackSpeedHistoryViewed() {
    // The flag set in trackSpeedViewed comes first, so period changes before it report nothing.
    // The period goes as its raw value.
    if (!isVisibleForPostHog_ || deps_.panelView() != ZemboPanelView::speed ||
        selectedPeriod_ == SpeedPeriod::session) {
        return;
    }
    deps_.productAnalytics.capture(ZemboPostHogEvent::speedHistoryViewed,
                                   {{QStringLiteral("period"), rawValue(selectedPeriod_)}});
}

}  // namespace zembo

#include "moc_speed_panel_controller.cpp"

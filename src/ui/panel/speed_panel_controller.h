#pragma once

#include "notifications/zembo_notification_route.h"
#include "telemetry/model/zembo_telemetry.h"
#include "ui/kit/motion.h"
#include "ui/kit/view_lifetime_task.h"
#include "ui/panel/panel_content.h"
#include "ui/panel/swipe_gate.h"
#include "ui/overlays/zembo_tutorial_step.h"
#include "ui/speedtest/speed_mode.h"

#include <QObject>
#include <functional>
#include <optional>

namespace zembo {

class Clock;
class ProductAnalytics;
class Scheduler;

// The speed page's size; the panel window takes it while the page shows.
inline constexpr int kSpeedPageWidth = 382;
inline constexpr int kSpeedPageHeight = 369;

// What the speed page shows between its header and its control row.
enum class SpeedContent { gauge, speedTest, historyChart, emptyState };

EmptyStateContent speedEmptyState(SpeedPeriod period);

// The motion of a change between the live dial and the speed test: the
// control row and the content's height follow on a quick spring, and the
// two views swap by scale and fade.
inline Timing speedModeSpring() { return Timing::spring(0.26, 0.88); }
inline Timing speedModeSwapTiming() { return Timing::easeInOut(0.18); }
// Whether a change of content is one of the Realtime mode, which swaps the
// views with that motion; the other changes replace the content at once.
bool isRealtimeModeSwap(SpeedContent from, SpeedContent to);

// The speed page's state and the decisions of its handlers: the period, the
// Realtime mode with its switcher and vertical swipe, notification routes to
// the last speed-test result, the tutorial's hold on the live dial, and the
// page's analytics. The page is made anew each time the panel switches to
// it, so this state lives only as long as the page does.
class SpeedPanelController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        ProductAnalytics& productAnalytics;
        const Clock& clock;
        Scheduler& scheduler;
        // The page the panel shows now; the viewed events are sent only
        // while it is this page.
        std::function<ZemboPanelView()> panelView;
        // The last route a notification click asked for; it is never cleared.
        std::function<std::optional<ZemboNotificationRouteRequest>()> heldRoute;
        // Brings the last saved speed-test result onto the speed-test card.
        std::function<void()> restoreLastResult;
    };

    static constexpr int kDialContentHeight = 190;
    static constexpr int kSpeedTestContentHeight = 236;
    // In realtime mode the control row's strip at the bottom ignores vertical swipes.
    static constexpr int kRealtimeSwipeBottomExclusion = 72;

    SpeedPanelController(Dependencies dependencies, std::optional<ZemboTutorialStep> tutorialStep,
                         QObject* parent = nullptr);
    ~SpeedPanelController() override;

    SpeedPeriod selectedPeriod() const { return selectedPeriod_; }
    RealtimeSpeedMode realtimeMode() const { return realtimeMode_; }
    SpeedChartStyle chartStyle() const { return chartStyle_; }
    std::optional<ZemboTutorialStep> tutorialStep() const { return tutorialStep_; }
    bool isVisibleForPostHog() const { return isVisibleForPostHog_; }

    // A shown tutorial step turns the page's swipes off.
    bool gesturesEnabled() const { return !tutorialStep_.has_value(); }
    // False only while the speed test is shown; the control row hides then.
    bool showsRealtimeContent() const;
    int speedContentHeight() const;
    // The mode switcher, and the vertical swipe, exist only in Realtime.
    bool showsModeSwitcher() const { return selectedPeriod_ == SpeedPeriod::session; }
    bool acceptsVerticalSwipes() const { return showsModeSwitcher() && gesturesEnabled(); }
    int verticalSwipeBottomExclusion() const;
    SpeedContent content(const ZemboTelemetry& telemetry) const;

    // The period selector and the empty state's "Show today".
    void setSelectedPeriod(SpeedPeriod period);
    void showTodaySpeed() { setSelectedPeriod(SpeedPeriod::today); }
    // The mode switcher; the one way the mode changes besides routes and the tutorial.
    void selectRealtimeMode(RealtimeSpeedMode mode);
    // A qualifying vertical swipe: dy >= 0 opens the speed test, dy < 0 the dial.
    void handleRealtimeModeScroll(double dy);
    // A route published by a notification click.
    void handleRouteRequest(const ZemboNotificationRouteRequest& route);
    // The panel's tutorial step; a change applies the tutorial rule.
    void setTutorialStep(std::optional<ZemboTutorialStep> step);
    void setChartStyle(SpeedChartStyle style);
    void toggleChartStyle();

    // The page came on screen / left it.
    void appear();
    void disappear();

signals:
    void selectedPeriodChanged(zembo::SpeedPeriod period);
    void realtimeModeChanged(zembo::RealtimeSpeedMode mode);
    void chartStyleChanged(zembo::SpeedChartStyle style);
    void tutorialStepChanged();

private:
    void applyTutorialStep(std::optional<ZemboTutorialStep> step);
    void trackSpeedViewed();
    void trackSpeedHistoryViewed();

    Dependencies deps_;
    std::optional<ZemboTutorialStep> tutorialStep_;
    SpeedPeriod selectedPeriod_ = SpeedPeriod::session;
    bool isVisibleForPostHog_ = false;
    SpeedChartStyle chartStyle_ = SpeedChartStyle::bar;
    RealtimeSpeedMode realtimeMode_ = RealtimeSpeedMode::realtime;
    SwipeGate verticalSwipeGate_;
    // The viewed events, sent a loop turn after the page shows unless it
    // left the screen in between.
    ViewLifetimeTask viewedTask_;
};

}  // namespace zembo

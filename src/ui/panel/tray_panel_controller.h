#pragma once

#include "telemetry/model/zembo_panel_view.h"
#include "platform/date.h"
#include "platform/scheduler.h"
#include "speedtest/speed_test_result.h"
#include "telemetry/model/zembo_telemetry.h"
#include "ui/kit/binding.h"
#include "ui/panel/speed_panel_controller.h"
#include "ui/panel/support_prompt_controller.h"
#include "ui/panel/support_prompt_schedule.h"
#include "ui/panel/swipe_gate.h"
#include "ui/panel/tutorial_flow.h"
#include "ui/panel/usage_panel_controller.h"
#include "ui/overlays/zembo_tutorial_step.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace zembo {

class AnalyticsTracker;
class Clock;
class ProductAnalytics;
class TelemetryStoreInterface;
class UserDefaults;

// The tray panel's decisions.

// The direction of a change between two pages by their order; none when
// the page does not change.
std::optional<PanelTransitionDirection> switchDirection(ZemboPanelView from, ZemboPanelView to);

// The page a horizontal swipe leads to: a delta of 0 or more goes to the
// previous page, a negative one to the next, both wrapping round.
ZemboPanelView swipeTarget(ZemboPanelView shown, double dx);

// The panel root's state and the decisions of its handlers: which page
// shows and how it slides in, the horizontal swipe, the window opening and
// closing, and the tutorial. The support prompt, the usage page and, while
// it shows, the speed page have controllers of their own, which this one
// holds and tells of the panel's changes. The widget paints this state and
// forwards its events here.
class TrayPanelController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        ProductAnalytics& productAnalytics;
        UserDefaults& defaults;
        const Clock& clock;
        Scheduler& scheduler;
        // The published telemetry; the usage period and the custom range are written back into it.
        TelemetryStoreInterface& store;
        // The last route a notification click asked for.
        std::function<std::optional<ZemboNotificationRouteRequest>()> heldRoute = {};
        // Brings the last saved speed-test result back on the speed page.
        std::function<void()> restoreLastSpeedTestResult = {};

        // What the support prompt and the tutorial add to the panel; an
        // empty one does nothing.
        std::function<void(Date)> ensureSupportPromptFirstSeen = {};
        std::function<void(Date)> recordSupportPromptPanelOpen = {};
        // Marks the prompt as never to show again and opens the support
        // page; none: there is no support page and the prompt never shows.
        std::function<void()> openSupportPage = {};

        // The selected view, kept by the app: the panel reads it there and
        // asks there for every change, and the app answers each change with
        // followSelectedView(). None: the panel keeps the selection itself,
        // starting at the view it is made with.
        Binding<ZemboPanelView> panelView = {};
    };

    // Horizontal swipes that start in this strip at the bottom (the period
    // chips, which scroll themselves) are left to it.
    static constexpr int kSwipeBottomExclusion = 72;

    TrayPanelController(Dependencies dependencies, ZemboPanelView panelView = ZemboPanelView::usage,
                        QObject* parent = nullptr);
    ~TrayPanelController() override;

    // The store's latest value.
    const ZemboTelemetry& telemetry() const;
    ZemboPanelView panelView() const { return deps_.panelView.get(); }
    PanelTransitionDirection transitionDirection() const { return transitionDirection_; }
    std::optional<ZemboTutorialStep> tutorialStep() const { return tutorialStep_; }
    bool isPanelOpen() const { return window_ == WindowState::open; }
    bool isSupportPromptPresented() const { return supportPrompt_.isPresented(); }
    bool hasSupportPromptTask() const { return supportPrompt_.hasTask(); }
    bool hasCompletedNavigationTutorial() const;
    // The horizontal swipe is off while either overlay shows.
    bool acceptsHorizontalSwipes() const { return !tutorialStep_ && !supportPrompt_.isPresented(); }

    SpeedChartStyle usageChartStyle() const { return usagePage_.chartStyle(); }
    int usageChartAnimationTrigger() const { return usagePage_.chartAnimationTrigger(); }
    bool isUsageVisibleForPostHog() const { return usagePage_.isVisibleForPostHog(); }
    // Present exactly while the speed page is the page shown.
    SpeedPanelController* speedPage() const { return speedPage_.get(); }

    // The one way the panel's own controls change the page.
    void switchPanel(ZemboPanelView view);
    // A write of the page without a direction of its own (a route, the
    // default opening view): it slides in the direction set last.
    void setPanelView(ZemboPanelView view);
    // The selected view changed where it is kept (once per change): the
    // shown page leaves and the selected one comes.
    void followSelectedView();
    void handlePanelSwipe(double dx);

    // The panel's window, which alone keeps whether it is open, tells each
    // change here. Once it has closed, the views take no published value
    // (telemetryChanged stays silent) while the decisions here follow every
    // value; when it is about to open again, before it takes its size, the
    // views get the latest value at once, when one came meanwhile. A panel
    // no window has told anything yet (in the gallery) shows every value.
    void handlePanelWillOpen();
    // The window came on screen: the shown page appears, the support prompt
    // notes the first sight and counts the opening, and a first run starts
    // the tutorial. A second report while open does nothing.
    void handlePanelOpen();
    // The window left the screen (or went while open): the page disappears,
    // and no prompt or prompt timer stays. Repeated, only the prompt's
    // resets repeat.
    void handlePanelClose();

    void handleSpeedTestPhaseChange(SpeedTestPhase phase) { supportPrompt_.handleSpeedTestPhaseChange(phase); }
    // A route published by a notification click, for the speed page.
    void handleRouteRequest(const ZemboNotificationRouteRequest& route);

    // The usage page's period selector and its empty state's button.
    void selectUsagePeriod(UsagePeriod period) { usagePage_.selectPeriod(period); }
    void showTodayUsage() { usagePage_.showToday(); }
    // The period selectors' range picker.
    void setCustomRange(const ZemboCustomRange& range) { usagePage_.setCustomRange(range); }
    void setUsageChartStyle(SpeedChartStyle style) { usagePage_.setChartStyle(style); }
    void toggleUsageChartStyle() { usagePage_.toggleChartStyle(); }

    // The support prompt's three buttons.
    void handleSupportPromptSupport() { supportPrompt_.handleSupport(); }
    void handleSupportPromptRemindLater() { supportPrompt_.handleRemindLater(); }
    void handleSupportPromptDismissPermanently() { supportPrompt_.handleDismissPermanently(); }
    void setSupportPromptPresented(bool presented) { supportPrompt_.setPresented(presented); }

    // The first-run tutorial from its first step, as the gear menus' "Show Tutorial" asks.
    void startTutorial();

    // The tutorial's step on screen, none when it is not running.
    void setTutorialStep(std::optional<ZemboTutorialStep> step);

    // Whether the settings window is on screen now (none: never); the
    // prompt is neither armed nor shown over it.
    void setSettingsWindowVisibility(std::function<bool()> isVisible) {
        supportPrompt_.setSettingsWindowVisibility(std::move(isVisible));
    }

    // The tutorial's start, Next, Back and Skip: the reports, the stored
    // completion flag, the step and its page.
    void runTutorial(TutorialCommand command);
    // The fade of the overlay for the last step written.
    double tutorialAnimationSeconds() const { return tutorialAnimationSeconds_; }
    // Google Analytics, which hears "tutorial_completed" (none: nothing sent).
    void setAnalyticsTracker(AnalyticsTracker* tracker) { analyticsTracker_ = tracker; }

signals:
    // For the views: silent while they are suspended.
    void telemetryChanged();
    // Before the shown page goes (its speed page state with it), then after the new one came.
    void panelViewAboutToChange();
    void panelViewChanged(zembo::ZemboPanelView view);
    void tutorialStepChanged();
    void supportPromptPresentedChanged(bool presented);
    void usageChartStyleChanged(zembo::SpeedChartStyle style);
    void usageChartAnimationTriggerChanged(int trigger);

private:
    enum class WindowState { untold, opening, open, closed };

    // A new published value: a change of its usage period runs the period's observers.
    void telemetryPublished();
    std::unique_ptr<SpeedPanelController> makeSpeedPage();
    void handleTutorialStepChange(std::optional<ZemboTutorialStep> step);
    // The gates of the support prompt that the panel keeps.
    SupportPromptConditions panelConditions() const;

    // The shown page came on screen / left it; the page that leaves is the
    // one built (the selection may have moved on already).
    void shownPageAppear();
    void shownPageDisappear();

    Dependencies deps_;
    // Of the published value, only the period is kept: its change is an event.
    UsagePeriod selectedPeriod_;
    PanelTransitionDirection transitionDirection_ = PanelTransitionDirection::forward;
    SwipeGate horizontalSwipeGate_;
    std::optional<ZemboTutorialStep> tutorialStep_;
    WindowState window_ = WindowState::untold;
    // A value came while the window was closed.
    bool viewsMissedValue_ = false;
    AnalyticsTracker* analyticsTracker_ = nullptr;
    double tutorialAnimationSeconds_ = 0.22;
    SupportPromptController supportPrompt_;
    UsagePanelController usagePage_;
    std::unique_ptr<SpeedPanelController> speedPage_;
};

}  // namespace zembo

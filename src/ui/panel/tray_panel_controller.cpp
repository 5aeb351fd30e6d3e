/*
 * Keeps the panel's decisions apart from its drawing: which page is shown, whether the window is
 * closed, opening or open, the tutorial step and the support prompt. Telemetry from the store
 * arrives in telemetryPublished, which signals the views at once or, while the window is closed,
 * marks them stale until handlePanelWillOpen. Page changes go through switchPanel or setPanelView
 * into the panelView binding; when this controller owns that binding, each write runs
 * followSelectedView, which signals around rebuilding the speed page's controller. Tutorial
 * commands become effects through reduceTutorial, and runTutorial applies them in a fixed order.
 */
#include "ui/panel/tray_panel_controller.h"

#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "platform/clock.h"
#include "platform/user_defaults.h"
#include "platform/settings_keys.h"
#include "store/telemetry_store_interface.h"

#include <QPointer>

namespace zembo {

// The result comes from the views' enum order: a lower value than the current one is reached
// backward, any higher one forward. An equal value gives no direction, so no switch happens.
std::optional<PanelTransitionDirection> switchDirection(ZemboPanelView from, ZemboPanelView to) {
    if (from == to) {
        return std::nullopt;
    }
    return static_cast<int>(to) < static_cast<int>(from) ? PanelTransitionDirection::backward
                                                         : PanelTransitionDirection::forward;
}

// A positive or zero dx goes to the previous page and a negative one to the next.
ZemboPanelView swipeTarget(ZemboPanelView shown, double dx) { return dx >= 0 ? previous(shown) : next(shown); }

// The support prompt's three callbacks are moved out of deps_, so the copies left in deps_ are
// moved-from and must not be called.
TrayPanelController::TrayPanelController(Dependencies dependencies, ZemboPanelView initialView, QObject* parent)
    : QObject(parent),
      deps_(std::move(dependencies)),
      selectedPeriod_(deps_.store.telemetry().selectedPeriod),
      supportPrompt_(SupportPromptController::Dependencies{
          deps_.productAnalytics, deps_.defaults, deps_.clock, deps_.scheduler, [this] { return panelConditions(); },
          std::move(deps_.ensureSupportPromptFirstSeen), std::move(deps_.recordSupportPromptPanelOpen),
          std::move(deps_.openSupportPage)}),
      usagePage_(UsagePanelController::Dependencies{deps_.productAnalytics, deps_.scheduler, deps_.store,
                                                    [this] { return panelView(); },
                                                    [this] { return selectedPeriod_; }}) {
    // With no getter supplied, a shared value holds the selection, and its setter runs
    // followSelectedView synchronously, so one set is one full page change.
    if (!deps_.panelView.get) {
        // Nobody else keeps the selection: the panel does, and follows its own writes.
        auto selected = std::make_shared<ZemboPanelView>(initialView);
        deps_.panelView = {[selected] { return *selected; },
                           [this, selected](const ZemboPanelView& view) {
                               *selected = view;
                               followSelectedView();
                           }};
    }
    connect(&deps_.store, &TelemetryStoreInterface::telemetryChanged, this, [this] { telemetryPublished(); });
    connect(&supportPrompt_, &SupportPromptController::presentedChanged, this,
            &TrayPanelController::supportPromptPresentedChanged);
    connect(&usagePage_, &UsagePanelController::chartStyleChanged, this, &TrayPanelController::usageChartStyleChanged);
    connect(&usagePage_, &UsagePanelController::chartAnimationTriggerChanged, this,
            &TrayPanelController::usageChartAnimationTriggerChanged);
    // The speed controller exists only while the speed page is shown; here it is made for a panel
    // that starts on that page.
    if (panelView() == ZemboPanelView::speed) {
        speedPage_ = makeSpeedPage();
    }
}

TrayPanelController::~TrayPanelController() = default;

std::unique_ptr<SpeedPanelController> TrayPanelController::makeSpeedPage() {
    // Passing the current tutorialStep_ lets a speed page made during the tutorial start at the
    // step already running.
    return std::make_unique<SpeedPanelController>(
        SpeedPanelController::Dependencies{deps_.productAnalytics, deps_.clock, deps_.scheduler,
                                           [this] { return panelView(); }, deps_.heldRoute,
                                           deps_.restoreLastSpeedTestResult},
        tutorialStep_);
}

bool TrayPanelController::hasCompletedNavigationTutorial() const {
    return deps_.defaults.boolOr(keys::settings::hasCompletedNavigationTutorial, false);
}

const ZemboTelemetry& TrayPanelController::telemetry() const { return deps_.store.telemetry(); }

void TrayPanelController::telemetryPublished() {
    // The previous period is kept so that a publication that leaves the period unchanged causes no
    // rescheduling.
    const UsagePeriod previousPeriod = selectedPeriod_;
    selectedPeriod_ = telemetry().selectedPeriod;
    // While closed, views get no values; the flag makes handlePanelWillOpen send one
    // telemetryChanged, however many publications were missed.
    if (window_ == WindowState::closed) {
        viewsMissedValue_ = true;
    } else {
        emit telemetryChanged();
    }
    if (selectedPeriod_ != previousPeriod) {
        supportPrompt_.schedule();
        // The usage page's own observer, while that page is in the panel.
        if (panelView() == ZemboPanelView::usage) {
            usagePage_.handlePeriodChange(selectedPeriod_);
        }
    }
}

void TrayPanelController::switchPanel(ZemboPanelView view) {
    const std::optional<PanelTransitionDirection> direction = switchDirection(panelView(), view);
    if (!direction) {
        return;
    }
    // The direction is stored before the set, because the set may run followSelectedView at once
    // and the view reads transitionDirection() when the new page arrives.
    transitionDirection_ = *direction;
    deps_.panelView.set(view);
}

void TrayPanelController::setPanelView(ZemboPanelView view) {
    // The stored direction is left as it was, so the page arrives from the side of the last
    // switchPanel.
    if (view != panelView()) {
        deps_.panelView.set(view);
    }
}

void TrayPanelController::followSelectedView() {
    const ZemboPanelView view = panelView();
    // aboutToChange comes first, while the old page and its controller still exist, so the view
    // can capture the old page before it goes.
    emit panelViewAboutToChange();
    if (isPanelOpen()) {
        // This runs before speedPage_ is reset, since shownPageDisappear picks the speed
        // controller by whether it exists.
        shownPageDisappear();
    }
    // The speed page keeps no state across a page change: it is made anew.
    speedPage_.reset();
    if (view == ZemboPanelView::speed) {
        speedPage_ = makeSpeedPage();
    }
    // panelViewChanged follows the new speed controller, so a view rebuilding its page can already
    // reach it.
    emit panelViewChanged(view);
    if (isPanelOpen()) {
        shownPageAppear();
    }
    supportPrompt_.schedule();
}

void TrayPanelController::handlePanelSwipe(double dx) {
    // The gate, fed the clock's uptime, can refuse a swipe, so a single gesture's stream of scroll
    // events does not step through several pages.
    if (!acceptsHorizontalSwipes() || !horizontalSwipeGate_.accept(deps_.clock.uptime())) {
        return;
    }
    switchPanel(swipeTarget(panelView(), dx));
}

void TrayPanelController::handlePanelWillOpen() {
    // Only a closed window opens; a repeated call, or one from handlePanelOpen after an earlier
    // will-open, does nothing.
    if (window_ != WindowState::closed) {
        return;
    }
    window_ = WindowState::opening;
    if (viewsMissedValue_) {
        viewsMissedValue_ = false;
        emit telemetryChanged();
    }
}

// The panel is its window's only content: the root coming on screen and
// the window opening are one event here, in the order the root and the
// window would see them.
void TrayPanelController::handlePanelOpen() {
    if (isPanelOpen()) {
        return;
    }
    // handlePanelOpen may come with no will-open before it; this call makes the closed-to-opening
    // step happen either way.
    handlePanelWillOpen();
    supportPrompt_.handlePanelAppear();
    if (!hasCompletedNavigationTutorial() && !tutorialStep_) {
        startTutorial();
    }
    window_ = WindowState::open;
    shownPageAppear();
    supportPrompt_.handlePanelOpen();
}

void TrayPanelController::handlePanelClose() {
    if (isPanelOpen()) {
        shownPageDisappear();
    }
    // Closing is accepted from any state, an opening window included.
    window_ = WindowState::closed;
    supportPrompt_.handlePanelClose();
}

void TrayPanelController::handleRouteRequest(const ZemboNotificationRouteRequest& route) {
    if (speedPage_) {
        speedPage_->handleRouteRequest(route);
    }
}

void TrayPanelController::startTutorial() { runTutorial(TutorialCommand::start); }

void TrayPanelController::setTutorialStep(std::optional<ZemboTutorialStep> step) {
    // An unchanged step sends no signal and does not switch pages again.
    if (step == tutorialStep_) {
        return;
    }
    tutorialStep_ = step;
    emit tutorialStepChanged();
    if (speedPage_) {
        speedPage_->setTutorialStep(step);
    }
    handleTutorialStepChange(step);
}

void TrayPanelController::handleTutorialStepChange(std::optional<ZemboTutorialStep> step) {
    if (!step) {
        return;
    }
    supportPrompt_.cancelTask();
    // Every step names its page, so a step change can move the panel to it.
    switchPanel(zembo::panelView(*step));
}

SupportPromptConditions TrayPanelController::panelConditions() const {
    SupportPromptConditions conditions;
    conditions.isPanelOpen = isPanelOpen();
    conditions.hasCompletedNavigationTutorial = hasCompletedNavigationTutorial();
    conditions.tutorialStep = tutorialStep_;
    conditions.panelView = panelView();
    return conditions;
}

void TrayPanelController::runTutorial(TutorialCommand command) {
    const TutorialEffects effects = reduceTutorial(tutorialStep_, command);
    if (effects.cancelsSupportPromptTask) {
        supportPrompt_.cancelTask();
    }
    if (effects.hidesSupportPrompt) {
        supportPrompt_.setPresented(false);
    }
    for (const TutorialEffects::Capture& capture : effects.captures) {
        deps_.productAnalytics.capture(capture.event, capture.properties);
    }
    if (effects.completesTutorial) {
        deps_.defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        // Sent for a skip as well; nothing waits for it. Dropped with the
        // panel, which its tracker outlives.
        if (analyticsTracker_) {
            // Posted with a guarded pointer: if the controller is gone when the task runs, nothing
            // is tracked.
            deps_.scheduler.post([self = QPointer(this)] {
                if (self && self->analyticsTracker_) {
                    self->analyticsTracker_->track(QStringLiteral("tutorial_completed"));
                }
            });
        }
    }
    if (effects.writesStep) {
        // The seconds are stored before the step, because the step's signal leads the view to read
        // tutorialAnimationSeconds() for its fade.
        tutorialAnimationSeconds_ = effects.animationSeconds;
        setTutorialStep(effects.step);
    }
    if (effects.showsUsagePage) {
        switchPanel(ZemboPanelView::usage);
    }
}

// The breakdown page reports its own appearance.
void TrayPanelController::shownPageAppear() {
    if (panelView() == ZemboPanelView::usage) {
        usagePage_.appear();
    } else if (speedPage_) {
        speedPage_->appear();
    }
}

// Leaving the breakdown page clears the usage page's tracking, which is
// already clear there.
void TrayPanelController::shownPageDisappear() {
    // When neither the speed page nor the usage page is shown, speedPage_ is empty and the usage
    // page's disappear runs.
    if (speedPage_) {
        speedPage_->disappear();
    } else {
        usagePage_.disappear();
    }
}

}  // namespace zembo

#include "moc_tray_panel_controller.cpp"

/*
 * Decides what the menu bar panel shows and forwards its lifecycle to the page controllers: the
 * selected page, the slide direction of a change, horizontal swipes, the first-run tutorial and
 * the support prompt. A selection write goes through deps_.panelView; when no outside holder
 * supplies one, the constructor keeps the selection locally and calls followSelectedView on each
 * write, which rebuilds the speed page controller and emits the change signals. isOnScreen_ gates
 * page appear and disappear, and isPanelOpen_ drives the support prompt's open state. Telemetry is
 * cached in telemetry_ and republished unless views are suspended. Tutorial commands go through
 * reduceTutorial, and their effects are applied in a fixed order.
 */
#include "ui/panel/menu_bar_panel_controller.h"

#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "platform/clock.h"
#include "platform/user_defaults.h"
#include "platform/settings_keys.h"
#include "store/telemetry_store_interface.h"

#include <QPointer>

namespace zembo {

// Direction comes from the views' raw values: a lower target slides backward, a higher one
// forward, and an equal one gives no switch at all.
std::optional<PanelTransitionDirection> switchDirection(ZemboPanelView from, ZemboPanelView to) {
    if (from == to) {
        return std::nullopt;
    }
    return static_cast<int>(to) < static_cast<int>(from) ? PanelTransitionDirection::backward
                                                         : PanelTransitionDirection::forward;
}

// A zero dx counts with the positive side and picks the previous page.
ZemboPanelView swipeTarget(ZemboPanelView shown, double dx) { return dx >= 0 ? previous(shown) : next(shown); }

// deps_ must be initialized before the two sub-controllers, since their lambdas and arguments read
// it; the support prompt callbacks are moved out of deps_ into supportPrompt_.
MenuBarPanelController::MenuBarPanelController(Dependencies dependencies, ZemboPanelView initialView, QObject* parent)
    : QObject(parent),
      deps_(std::move(dependencies)),
      telemetry_(deps_.store.telemetry()),
      supportPrompt_(SupportPromptController::Dependencies{
          deps_.productAnalytics, deps_.defaults, deps_.clock, deps_.scheduler, [this] { return panelConditions(); },
          std::move(deps_.ensureSupportPromptFirstSeen), std::move(deps_.recordSupportPromptPanelOpen),
          std::move(deps_.openSupportPage)}),
      usagePage_(UsagePanelController::Dependencies{deps_.productAnalytics, deps_.scheduler, deps_.store,
                                                    [this] { return panelView(); },
                                                    [this] { return telemetry_.selectedPeriod; }}) {
    // The shared_ptr lets the getter and setter lambdas share one stored view that lives as long
    // as the lambdas do.
    if (!deps_.panelView.get) {
        // Nobody else keeps the selection: the panel does, and follows its own writes.
        auto selected = std::make_shared<ZemboPanelView>(initialView);
        // The setter stores the view first, so followSelectedView and everything it calls already
        // read the new view through panelView().
        deps_.panelView = {[selected] { return *selected; },
                           [this, selected](const ZemboPanelView& view) {
                               *selected = view;
                               followSelectedView();
                           }};
    }
    connect(&deps_.store, &TelemetryStoreInterface::telemetryChanged, this, [this] { telemetryPublished(); });
    connect(&supportPrompt_, &SupportPromptController::presentedChanged, this,
            &MenuBarPanelController::supportPromptPresentedChanged);
    connect(&usagePage_, &UsagePanelController::chartStyleChanged, this,
            &MenuBarPanelController::usageChartStyleChanged);
    connect(&usagePage_, &UsagePanelController::chartAnimationTriggerChanged, this,
            &MenuBarPanelController::usageChartAnimationTriggerChanged);
    // The initial view never passes through followSelectedView, so the speed page must be made
    // here when the panel opens on speed.
    if (panelView() == ZemboPanelView::speed) {
        speedPage_ = makeSpeedPage();
    }
}

MenuBarPanelController::~MenuBarPanelController() = default;

// Passes the current tutorial step so a page made mid-tutorial starts on the right step; later
// steps reach it through setTutorialStep.
std::unique_ptr<SpeedPanelController> MenuBarPanelController::makeSpeedPage() {
    return std::make_unique<SpeedPanelController>(
        SpeedPanelController::Dependencies{deps_.productAnalytics, deps_.clock, deps_.scheduler,
                                           [this] { return panelView(); }, deps_.heldRoute,
                                           deps_.restoreLastSpeedTestResult},
        tutorialStep_);
}

bool MenuBarPanelController::hasCompletedNavigationTutorial() const {
    // A missing setting reads as not completed, so a first run starts the tutorial.
    return deps_.defaults.boolOr(keys::settings::hasCompletedNavigationTutorial, false);
}

void MenuBarPanelController::telemetryPublished() {
    // Captured before telemetry_ is overwritten, so a period change can be detected below.
    const UsagePeriod previousPeriod = telemetry_.selectedPeriod;
    telemetry_ = deps_.store.telemetry();
    // While views are suspended only one flag is set; resumeViews then emits a single
    // telemetryChanged however many values arrived.
    if (viewsSuspended_) {
        viewsMissedValue_ = true;
    } else {
        emit telemetryChanged();
    }
    // The period check runs even while suspended, so the prompt and usage page still see period
    // changes during a suspension.
    if (telemetry_.selectedPeriod != previousPeriod) {
        supportPrompt_.schedule();
        // The usage page's own observer, while that page is in the panel.
        if (panelView() == ZemboPanelView::usage) {
            usagePage_.handlePeriodChange(telemetry_.selectedPeriod);
        }
    }
}

// A switch to the page already shown returns early, leaving transitionDirection_ and the selection
// untouched.
void MenuBarPanelController::switchPanel(ZemboPanelView view) {
    const std::optional<PanelTransitionDirection> direction = switchDirection(panelView(), view);
    if (!direction) {
        return;
    }
    // The direction is stored before the write so listeners of the change signals read the
    // direction of this switch.
    transitionDirection_ = *direction;
    deps_.panelView.set(view);
}

// Unlike switchPanel, this leaves transitionDirection_ as it was.
void MenuBarPanelController::setPanelView(ZemboPanelView view) {
    if (view != panelView()) {
        deps_.panelView.set(view);
    }
}

// Order matters: panelViewAboutToChange, then the old page's disappear, then the new speed page,
// then panelViewChanged, then the new page's appear.
void MenuBarPanelController::followSelectedView() {
    const ZemboPanelView view = panelView();
    emit panelViewAboutToChange();
    if (isOnScreen_) {
        shownPageDisappear();
    }
    // Computed before the reset: true if a speed page existed or one is about to, e.g. usage to
    // breakdown gives false and no speedPageChanged signal.
    const bool speedPageChanges = speedPage_ || view == ZemboPanelView::speed;
    // The speed page keeps no state across a page change: it is made anew.
    speedPage_.reset();
    if (view == ZemboPanelView::speed) {
        speedPage_ = makeSpeedPage();
    }
    if (speedPageChanges) {
        emit speedPageChanged();
    }
    emit panelViewChanged(view);
    if (isOnScreen_) {
        shownPageAppear();
    }
    supportPrompt_.schedule();
}

void MenuBarPanelController::handlePanelSwipe(double dx) {
    // Both the controller's own gate and the time gate must accept; the gate sees the clock's
    // uptime, so swipes closer together than it allows are dropped.
    if (!acceptsHorizontalSwipes() || !horizontalSwipeGate_.accept(deps_.clock.uptime())) {
        return;
    }
    switchPanel(swipeTarget(panelView(), dx));
}

void MenuBarPanelController::handlePanelAppear() {
    // A repeated appear does nothing, so the tutorial check and support prompt run once per
    // showing.
    if (isOnScreen_) {
        return;
    }
    supportPrompt_.handlePanelAppear();
    // The tutorial starts before isOnScreen_ is set, so any page switch it causes skips the appear
    // and disappear calls and only the final page gets shownPageAppear.
    if (!hasCompletedNavigationTutorial() && !tutorialStep_) {
        startTutorial();
    }
    isOnScreen_ = true;
    shownPageAppear();
}

void MenuBarPanelController::handlePanelDisappear() {
    if (isOnScreen_) {
        isOnScreen_ = false;
        shownPageDisappear();
    }
    // Runs even if the panel was not on screen, so the support prompt always learns of the close.
    handlePanelClose();
}

void MenuBarPanelController::handlePanelOpen() {
    if (isPanelOpen_) {
        return;
    }
    isPanelOpen_ = true;
    supportPrompt_.handlePanelOpen();
}

void MenuBarPanelController::handlePanelClose() {
    isPanelOpen_ = false;
    supportPrompt_.handlePanelClose();
}

void MenuBarPanelController::suspendViews() { viewsSuspended_ = true; }

void MenuBarPanelController::resumeViews() {
    viewsSuspended_ = false;
    // The flag is cleared before emitting, so a telemetry value published from a handler of the
    // signal is not lost.
    if (viewsMissedValue_) {
        viewsMissedValue_ = false;
        emit telemetryChanged();
    }
}

void MenuBarPanelController::handleRouteRequest(const ZemboNotificationRouteRequest& route) {
    // Route requests reach only the speed page; with another page shown they are dropped.
    if (speedPage_) {
        speedPage_->handleRouteRequest(route);
    }
}

void MenuBarPanelController::startTutorial() { runTutorial(TutorialCommand::start); }

void MenuBarPanelController::setTutorialStep(std::optional<ZemboTutorialStep> step) {
    // A repeated step does nothing: no signal, no forwarding, no page switch.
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

void MenuBarPanelController::handleTutorialStepChange(std::optional<ZemboTutorialStep> step) {
    if (!step) {
        return;
    }
    supportPrompt_.cancelTask();
    // Uses the free panelView(step) to move the panel to the step's page; switchPanel ignores it
    // when that page is already shown.
    switchPanel(zembo::panelView(*step));
}

// Called by the support prompt through a lambda, so each call reads the live state.
SupportPromptConditions MenuBarPanelController::panelConditions() const {
    SupportPromptConditions conditions;
    conditions.isPanelOpen = isPanelOpen_;
    conditions.hasCompletedNavigationTutorial = hasCompletedNavigationTutorial();
    conditions.tutorialStep = tutorialStep_;
    conditions.panelView = panelView();
    return conditions;
}

void MenuBarPanelController::runTutorial(TutorialCommand command) {
    // The reducer sees the current step and the command; its effects are applied below in a fixed
    // order.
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
        // The completion flag is written before the step changes, so
        // hasCompletedNavigationTutorial already reads true for anything reacting to the new step.
        deps_.defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        // Sent for a skip as well; nothing waits for it. Dropped with the
        // panel, which its tracker outlives.
        if (analyticsTracker_) {
            // Posted rather than sent at once; the QPointer makes the task do nothing if this
            // controller is destroyed first.
            deps_.scheduler.post([self = QPointer(this)] {
                if (self && self->analyticsTracker_) {
                    self->analyticsTracker_->track(QStringLiteral("tutorial_completed"));
                }
            });
        }
    }
    if (effects.writesStep) {
        // Stored before setTutorialStep so listeners of tutorialStepChanged read the new step's
        // animation time.
        tutorialAnimationSeconds_ = effects.animationSeconds;
        setTutorialStep(effects.step);
    }
    if (effects.showsUsagePage) {
        // Runs after the step write, so the usage page is chosen last.
        switchPanel(ZemboPanelView::usage);
    }
}

// The breakdown page reports its own appearance.
void MenuBarPanelController::shownPageAppear() {
    if (panelView() == ZemboPanelView::usage) {
        usagePage_.appear();
    } else if (speedPage_) {
        speedPage_->appear();
    }
}

// Leaving the breakdown page clears the usage page's tracking, which is
// already clear there.
void MenuBarPanelController::shownPageDisappear() {
    // Checks speedPage_ rather than panelView(), because during followSelectedView panelView()
    // already returns the new view while the old page is the one leaving.
    if (speedPage_) {
        speedPage_->disappear();
    } else {
        usagePage_.disappear();
    }
}

}  // namespace zembo

#include "moc_menu_bar_panel_controller.cpp"

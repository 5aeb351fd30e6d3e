#include "ui/panel/menu_bar_panel_controller.h"

#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "platform/clock.h"
#include "platform/user_defaults.h"
#include "ui/controls/gear_menu_model.h"
#include "ui/panel/support_prompt_record.h"
#include "platform/settings_keys.h"
#include "store/telemetry_store_interface.h"
#include "ui/panel/usage_page_model.h"

#include <QPointer>

namespace zembo {

std::optional<PanelTransitionDirection> switchDirection(ZemboPanelView from, ZemboPanelView to) {
    if (from == to) {
        return std::nullopt;
    }
    return static_cast<int>(to) < static_cast<int>(from) ? PanelTransitionDirection::backward
                                                         : PanelTransitionDirection::forward;
}

ZemboPanelView swipeTarget(ZemboPanelView shown, double dx) { return dx >= 0 ? previous(shown) : next(shown); }

MenuBarPanelController::MenuBarPanelController(Dependencies dependencies, ZemboPanelView initialView, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)), telemetry_(deps_.store.telemetry()) {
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
    if (panelView() == ZemboPanelView::speed) {
        speedPage_ = makeSpeedPage();
    }
}

MenuBarPanelController::~MenuBarPanelController() {
    cancelSupportPromptTask();
    if (usageViewedTaskCancelled_) {
        *usageViewedTaskCancelled_ = true;
    }
}

std::unique_ptr<SpeedPanelController> MenuBarPanelController::makeSpeedPage() {
    return std::make_unique<SpeedPanelController>(
        SpeedPanelController::Dependencies{deps_.productAnalytics, deps_.clock, deps_.scheduler,
                                           [this] { return panelView(); }, deps_.heldRoute,
                                           deps_.restoreLastSpeedTestResult},
        tutorialStep_);
}

bool MenuBarPanelController::hasCompletedNavigationTutorial() const {
    return deps_.defaults.boolOr(keys::settings::hasCompletedNavigationTutorial, false);
}

void MenuBarPanelController::telemetryPublished() {
    const UsagePeriod previousPeriod = telemetry_.selectedPeriod;
    telemetry_ = deps_.store.telemetry();
    if (viewsSuspended_) {
        viewsMissedValue_ = true;
    } else {
        emit telemetryChanged();
    }
    if (telemetry_.selectedPeriod != previousPeriod) {
        scheduleSupportPrompt();
        // The usage page's own observer, while that page is in the panel.
        if (panelView() == ZemboPanelView::usage) {
            handleUsagePeriodChange(telemetry_.selectedPeriod);
        }
    }
}

void MenuBarPanelController::switchPanel(ZemboPanelView view) {
    const std::optional<PanelTransitionDirection> direction = switchDirection(panelView(), view);
    if (!direction) {
        return;
    }
    transitionDirection_ = *direction;
    deps_.panelView.set(view);
}

void MenuBarPanelController::setPanelView(ZemboPanelView view) {
    if (view != panelView()) {
        deps_.panelView.set(view);
    }
}

void MenuBarPanelController::followSelectedView() {
    const ZemboPanelView view = panelView();
    emit panelViewAboutToChange();
    if (isOnScreen_) {
        shownPageDisappear();
    }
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
    scheduleSupportPrompt();
}

void MenuBarPanelController::handlePanelSwipe(double dx) {
    if (!acceptsHorizontalSwipes() || !horizontalSwipeGate_.accept(deps_.clock.uptime())) {
        return;
    }
    switchPanel(swipeTarget(panelView(), dx));
}

void MenuBarPanelController::handlePanelAppear() {
    if (isOnScreen_) {
        return;
    }
    if (deps_.ensureSupportPromptFirstSeen) {
        deps_.ensureSupportPromptFirstSeen(deps_.clock.now());
    }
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
    handlePanelClose();
}

void MenuBarPanelController::handlePanelOpen() {
    if (isPanelOpen_) {
        return;
    }
    isPanelOpen_ = true;
    // Openings during the first-run tutorial do not count towards the prompt.
    if (hasCompletedNavigationTutorial() && deps_.recordSupportPromptPanelOpen) {
        deps_.recordSupportPromptPanelOpen(deps_.clock.now());
    }
    scheduleSupportPrompt();
}

void MenuBarPanelController::handlePanelClose() {
    isPanelOpen_ = false;
    cancelSupportPromptTask();
    setSupportPromptPresented(false);
}

void MenuBarPanelController::suspendViews() { viewsSuspended_ = true; }

void MenuBarPanelController::resumeViews() {
    viewsSuspended_ = false;
    if (viewsMissedValue_) {
        viewsMissedValue_ = false;
        emit telemetryChanged();
    }
}

void MenuBarPanelController::handleSpeedTestPhaseChange(SpeedTestPhase phase) {
    speedTestPhase_ = phase;
    // A test in progress never shows the prompt; its end re-arms nothing by itself.
    if (phase == SpeedTestPhase::running) {
        cancelSupportPromptTask();
    }
}

void MenuBarPanelController::handleRouteRequest(const ZemboNotificationRouteRequest& route) {
    if (speedPage_) {
        speedPage_->handleRouteRequest(route);
    }
}

void MenuBarPanelController::selectUsagePeriod(UsagePeriod period) { deps_.store.setSelectedPeriod(period); }

void MenuBarPanelController::setCustomRange(const ZemboCustomRange& range) { deps_.store.setCustomRange(range); }

void MenuBarPanelController::setUsageChartStyle(SpeedChartStyle style) {
    if (style == usageChartStyle_) {
        return;
    }
    usageChartStyle_ = style;
    emit usageChartStyleChanged(style);
}

void MenuBarPanelController::toggleUsageChartStyle() {
    setUsageChartStyle(toggledChartStyle(usageChartStyle_));
}

void MenuBarPanelController::handleSupportPromptSupport() {
    deps_.productAnalytics.capture(ZemboPostHogEvent::supportZemboOverlayClicked);
    openSupportPage();
    setSupportPromptPresented(false);
}

void MenuBarPanelController::handleSupportPromptRemindLater() {
    deps_.productAnalytics.capture(ZemboPostHogEvent::supportOverlayRemindLaterClicked);
    setSupportPromptPresented(false);
}

void MenuBarPanelController::handleSupportPromptDismissPermanently() {
    deps_.productAnalytics.capture(ZemboPostHogEvent::supportOverlayCloseClicked);
    deps_.defaults.setBool(keys::supportPrompt::suppressed, true);
    setSupportPromptPresented(false);
}

void MenuBarPanelController::setSupportPromptPresented(bool presented) {
    if (presented == isSupportPromptPresented_) {
        return;
    }
    isSupportPromptPresented_ = presented;
    emit supportPromptPresentedChanged(presented);
}

void MenuBarPanelController::startTutorial() { runTutorial(TutorialCommand::start); }

void MenuBarPanelController::openSupportPage() {
    if (deps_.openSupportPage) {
        deps_.openSupportPage();
    }
}

void MenuBarPanelController::setTutorialStep(std::optional<ZemboTutorialStep> step) {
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
    cancelSupportPromptTask();
    switchPanel(zembo::panelView(*step));
}

SupportPromptConditions MenuBarPanelController::supportPromptConditions() const {
    SupportPromptConditions conditions;
    conditions.isPanelOpen = isPanelOpen_;
    conditions.isSupportPromptPresented = isSupportPromptPresented_;
    conditions.hasCompletedNavigationTutorial = hasCompletedNavigationTutorial();
    conditions.tutorialStep = tutorialStep_;
    conditions.panelView = panelView();
    conditions.isSettingsWindowVisible = isSettingsWindowVisible_ && isSettingsWindowVisible_();
    conditions.speedTestPhase = speedTestPhase_;
    return conditions;
}

void MenuBarPanelController::scheduleSupportPrompt() {
    cancelSupportPromptTask();
    // The prompt asks for support: with no support page to open it has
    // nothing to offer and never shows.
    if (!deps_.openSupportPage) {
        return;
    }
    const auto eligible = [this] { return shouldPresentSupportPrompt(deps_.clock.now(), deps_.defaults); };
    if (!maySupportPromptArm(supportPromptConditions(), eligible)) {
        return;
    }
    QPointer<MenuBarPanelController> self(this);
    supportPromptTask_ = deps_.scheduler.after(kSupportPromptDelaySeconds, [self, eligible] {
        // A check that fails leaves the spent timer in place; the next
        // schedule, a close or the tutorial clears it.
        if (!self || !maySupportPromptShow(self->supportPromptConditions(), eligible)) {
            return;
        }
        markSupportPromptShown(self->deps_.clock.now(), self->deps_.defaults);
        self->setSupportPromptPresented(true);
        self->deps_.productAnalytics.capture(ZemboPostHogEvent::supportOverlayViewed);
        self->supportPromptTask_.reset();
    });
}

void MenuBarPanelController::runTutorial(TutorialCommand command) {
    const TutorialEffects effects = reduceTutorial(tutorialStep_, command);
    if (effects.cancelsSupportPromptTask) {
        cancelSupportPromptTask();
    }
    if (effects.hidesSupportPrompt) {
        setSupportPromptPresented(false);
    }
    for (const TutorialEffects::Capture& capture : effects.captures) {
        deps_.productAnalytics.capture(capture.event, capture.properties);
    }
    if (effects.completesTutorial) {
        deps_.defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        // Sent for a skip as well; nothing waits for it. Dropped with the
        // panel, which its tracker outlives.
        if (analyticsTracker_) {
            deps_.scheduler.post([self = QPointer(this)] {
                if (self && self->analyticsTracker_) {
                    self->analyticsTracker_->track(QStringLiteral("tutorial_completed"));
                }
            });
        }
    }
    if (effects.writesStep) {
        tutorialAnimationSeconds_ = effects.animationSeconds;
        setTutorialStep(effects.step);
    }
    if (effects.showsUsagePage) {
        switchPanel(ZemboPanelView::usage);
    }
}

void MenuBarPanelController::cancelSupportPromptTask() {
    if (supportPromptTask_) {
        supportPromptTask_->cancel();
        supportPromptTask_.reset();
    }
}

// The breakdown page reports its own appearance.
void MenuBarPanelController::shownPageAppear() {
    if (panelView() == ZemboPanelView::usage) {
        usagePageAppear();
    } else if (speedPage_) {
        speedPage_->appear();
    }
}

// Leaving the breakdown page clears the usage page's tracking, which is
// already clear there.
void MenuBarPanelController::shownPageDisappear() {
    if (speedPage_) {
        speedPage_->disappear();
    } else {
        usagePageDisappear();
    }
}

void MenuBarPanelController::usagePageAppear() {
    if (usageViewedTaskCancelled_) {
        *usageViewedTaskCancelled_ = true;
    }
    auto cancelled = std::make_shared<bool>(false);
    usageViewedTaskCancelled_ = cancelled;
    QPointer<MenuBarPanelController> self(this);
    deps_.scheduler.post([self, cancelled] {
        if (self && !*cancelled) {
            self->trackUsageViewed();
        }
    });
}

void MenuBarPanelController::usagePageDisappear() {
    if (usageViewedTaskCancelled_) {
        *usageViewedTaskCancelled_ = true;
        usageViewedTaskCancelled_.reset();
    }
    isUsageVisibleForPostHog_ = false;
}

void MenuBarPanelController::trackUsageViewed() {
    usageViewedTaskCancelled_.reset();
    if (panelView() != ZemboPanelView::usage || isUsageVisibleForPostHog_) {
        return;
    }
    isUsageVisibleForPostHog_ = true;
    deps_.productAnalytics.capture(ZemboPostHogEvent::usageViewed);
    trackUsageHistoryViewed();
}

void MenuBarPanelController::trackUsageHistoryViewed() {
    if (!isUsageVisibleForPostHog_ || panelView() != ZemboPanelView::usage ||
        telemetry_.selectedPeriod == UsagePeriod::session) {
        return;
    }
    deps_.productAnalytics.capture(ZemboPostHogEvent::usageHistoryViewed,
                                   {{QStringLiteral("period"), rawValue(telemetry_.selectedPeriod)}});
}

void MenuBarPanelController::handleUsagePeriodChange(UsagePeriod period) {
    if (isUsageVisibleForPostHog_ && panelView() == ZemboPanelView::usage) {
        trackUsageHistoryViewed();
    }
    // A calendar period replays the chart's entry animation.
    if (!isShortUsagePeriod(period)) {
        ++usageChartAnimationTrigger_;
        emit usageChartAnimationTriggerChanged(usageChartAnimationTrigger_);
    }
}

}  // namespace zembo

/*
 * Drives the support prompt's timer and visibility. Each panel open calls schedule. schedule
 * clears any pending task and, when a support page exists and maySupportPromptArm passes, queues a
 * delayed task that asks maySupportPromptShow again before it marks and presents the prompt.
 * conditions() merges the panel's callback with this object's presented flag, settings-window
 * check and speed-test phase. Buttons, closes and a running test hide the prompt or cancel the
 * timer.
 */
#include "ui/panel/support_prompt_controller.h"

#include "analytics/product_analytics.h"
#include "platform/clock.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "ui/panel/support_prompt_record.h"

#include <QPointer>

namespace zembo {

SupportPromptController::SupportPromptController(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)) {}

SupportPromptController::~SupportPromptController() { cancelTask(); }

void SupportPromptController::setPresented(bool presented) {
    if (presented == isPresented_) {
        return;
    }
    isPresented_ = presented;
    emit presentedChanged(presented);
}

void SupportPromptController::handleSupport() {
    deps_.productAnalytics.capture(ZemboPostHogEvent::supportZemboOverlayClicked);
    openSupportPage();
    setPresented(false);
}

void SupportPromptController::handleRemindLater() {
    deps_.productAnalytics.capture(ZemboPostHogEvent::supportOverlayRemindLaterClicked);
    // Only hides the prompt: the 90-day snooze was already written by markSupportPromptShown when
    // it appeared.
    setPresented(false);
}

void SupportPromptController::handleDismissPermanently() {
    deps_.productAnalytics.capture(ZemboPostHogEvent::supportOverlayCloseClicked);
    deps_.defaults.setBool(keys::supportPrompt::suppressed, true);
    setPresented(false);
}

void SupportPromptController::openSupportPage() {
    if (deps_.openSupportPage) {
        deps_.openSupportPage();
    }
}

void SupportPromptController::handlePanelAppear() {
    if (deps_.ensureFirstSeen) {
        deps_.ensureFirstSeen(deps_.clock.now());
    }
}

void SupportPromptController::handlePanelOpen() {
    // Openings during the first-run tutorial do not count towards the prompt.
    if (deps_.panelConditions().hasCompletedNavigationTutorial && deps_.recordPanelOpen) {
        deps_.recordPanelOpen(deps_.clock.now());
    }
    // Runs even when the opening was not counted, so any open can arm an already eligible prompt.
    schedule();
}

void SupportPromptController::handlePanelClose() {
    cancelTask();
    setPresented(false);
}

void SupportPromptController::handleSpeedTestPhaseChange(SpeedTestPhase phase) {
    speedTestPhase_ = phase;
    // A test in progress never shows the prompt; its end re-arms nothing by itself.
    if (phase == SpeedTestPhase::running) {
        cancelTask();
    }
}

void SupportPromptController::cancelTask() {
    if (task_) {
        task_->cancel();
        task_.reset();
    }
}

SupportPromptConditions SupportPromptController::conditions() const {
    SupportPromptConditions conditions = deps_.panelConditions();
    conditions.isSupportPromptPresented = isPresented_;
    // An unset callback counts as not visible.
    conditions.isSettingsWindowVisible = isSettingsWindowVisible_ && isSettingsWindowVisible_();
    conditions.speedTestPhase = speedTestPhase_;
    return conditions;
}

void SupportPromptController::schedule() {
    cancelTask();
    // The prompt asks for support: with no support page to open it has
    // nothing to offer and never shows.
    if (!deps_.openSupportPage) {
        return;
    }
    // Eligibility reads the record lazily and is asked last, both at arming and again when the
    // timer fires.
    const auto eligible = [this] { return shouldPresentSupportPrompt(deps_.clock.now(), deps_.defaults); };
    if (!maySupportPromptArm(conditions(), eligible)) {
        return;
    }
    // The QPointer lets the delayed callback see that the controller was destroyed before it ran.
    QPointer<SupportPromptController> self(this);
    task_ = deps_.scheduler.after(kSupportPromptDelaySeconds, [self, eligible] {
        // A check that fails leaves the spent timer in place; the next
        // schedule, a close or the tutorial clears it.
        if (!self || !maySupportPromptShow(self->conditions(), eligible)) {
            return;
        }
        // The showing is recorded before presenting, so later eligibility checks already see the
        // count and snooze.
        markSupportPromptShown(self->deps_.clock.now(), self->deps_.defaults);
        self->setPresented(true);
        self->deps_.productAnalytics.capture(ZemboPostHogEvent::supportOverlayViewed);
        // The handle is cleared only after a successful showing, and hasTask then reports false.
        self->task_.reset();
    });
}

}  // namespace zembo

#include "moc_support_prompt_controller.cpp"

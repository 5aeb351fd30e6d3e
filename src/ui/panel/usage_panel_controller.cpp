/*
 * Forwards period and custom-range choices to the store, keeps the chart style and an animation
 * counter that it announces through signals, and sends the usage page's viewed events. `appear`
 * schedules `trackUsageViewed` through `viewedTask_`, and `disappear` cancels it and clears
 * `isVisibleForPostHog_`, so `usageViewed` goes out at most once per appearance.
 * `handlePeriodChange` re-sends the history event only while that flag is set and the panel still
 * shows the usage page.
 */
#include "ui/panel/usage_panel_controller.h"

#include "analytics/product_analytics.h"
#include "platform/scheduler.h"
#include "store/telemetry_store_interface.h"
#include "ui/controls/gear_menu_model.h"
#include "ui/panel/usage_page_model.h"

namespace zembo {

UsagePanelController::UsagePanelController(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)) {}

UsagePanelController::~UsagePanelController() = default;

void UsagePanelController::selectPeriod(UsagePeriod period) { deps_.store.setSelectedPeriod(period); }

void UsagePanelController::setCustomRange(const ZemboCustomRange& range) { deps_.store.setCustomRange(range); }

void UsagePanelController::setChartStyle(SpeedChartStyle style) {
    // An unchanged style returns early, so `chartStyleChanged` is emitted only on a real change.
    if (style == chartStyle_) {
        return;
    }
    chartStyle_ = style;
    emit chartStyleChanged(style);
}

void UsagePanelController::toggleChartStyle() { setChartStyle(toggledChartStyle(chartStyle_)); }

void UsagePanelController::appear() {
    viewedTask_.start(deps_.scheduler, [this] { trackUsageViewed(); });
}

void UsagePanelController::disappear() {
    viewedTask_.cancel();
    isVisibleForPostHog_ = false;
}

void UsagePanelController::trackUsageViewed() {
    // The flag is cleared only in `disappear`, so a second run within the same appearance sends
    // nothing.
    if (deps_.panelView() != ZemboPanelView::usage || isVisibleForPostHog_) {
        return;
    }
    isVisibleForPostHog_ = true;
    deps_.productAnalytics.capture(ZemboPostHogEvent::usageViewed);
    trackUsageHistoryViewed();
}

void UsagePanelController::trackUsageHistoryViewed() {
    const UsagePeriod period = deps_.selectedPeriod();
    // The session period sends no history event; every other period sends its raw value under
    // "period".
    if (!isVisibleForPostHog_ || deps_.panelView() != ZemboPanelView::usage || period == UsagePeriod::session) {
        return;
    }
    deps_.productAnalytics.capture(ZemboPostHogEvent::usageHistoryViewed,
                                   {{QStringLiteral("period"), rawValue(period)}});
}

void UsagePanelController::handlePeriodChange(UsagePeriod period) {
    if (isVisibleForPostHog_ && deps_.panelView() == ZemboPanelView::usage) {
        trackUsageHistoryViewed();
    }
    // A calendar period replays the chart's entry animation.
    if (!isShortUsagePeriod(period)) {
        // The counter only grows, so each calendar period hands listeners a new value and the
        // animation replays, even when the same period comes back.
        ++chartAnimationTrigger_;
        emit chartAnimationTriggerChanged(chartAnimationTrigger_);
    }
}

}  // namespace zembo

#include "moc_usage_panel_controller.cpp"

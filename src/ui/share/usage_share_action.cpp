/*
 * Handles the usage share click and holds the confirmation flag; a change is emitted only when the
 * flag actually flips.
 */
#include "ui/share/usage_share_action.h"

#include "analytics/product_analytics.h"
#include "platform/scheduler.h"

#include <QPointer>

namespace zembo {

UsageShareAction::UsageShareAction(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)) {}

void UsageShareAction::handleUsageShare(const ZemboTelemetry& telemetry, QWidget* anchor) {
    deps_.productAnalytics.capture(ZemboPostHogEvent::shareButtonClicked);
    if (deps_.shareUsage) {
        // The share gets its own copy, so changes to the caller's telemetry during the call do not
        // reach it.
        const ZemboTelemetry copy = telemetry;
        deps_.shareUsage(copy, anchor);
    }
    setUsageShareTriggered(true);
    // The QPointer makes a timer that fires after this object is deleted do nothing.
    QPointer<UsageShareAction> self(this);
    deps_.scheduler.after(kConfirmationSeconds, [self] {
        if (self) {
            self->setUsageShareTriggered(false);
        }
    });
}

void UsageShareAction::setUsageShareTriggered(bool triggered) {
    if (triggered == triggered_) {
        return;
    }
    triggered_ = triggered;
    emit usageShareTriggeredChanged(triggered_);
}

}  // namespace zembo

#include "moc_usage_share_action.cpp"

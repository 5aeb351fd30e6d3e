/*
 * Ties the round button to a UsageShareAction. A click shares the stored telemetry anchored at
 * this button, and the action's signal swaps the look with the spring. The button keeps only a
 * reference, so the action must outlive it.
 */
#include "ui/share/usage_share_button.h"

#include "ui/share/usage_share_action.h"
#include "ui/share/usage_share_button_model.h"

namespace zembo {

namespace {

RoundIconButton::Look toLook(const usage_share_button::Look& look) { return {look.symbol, look.tint, look.help}; }

}  // namespace

UsageShareButton::UsageShareButton(UsageShareAction& action, QWidget* parent)
    : RoundIconButton(usage_share_button::kDiameter, parent), action_(action) {
    // The first look is set without animation from the action's current flag, so a confirmation
    // already running shows at once.
    setLook(toLook(usage_share_button::look(action_.usageShareTriggered())));
    setVisible(usage_share_button::visible(telemetry_));
    // The share menu hangs from this button.
    connect(this, &QAbstractButton::clicked, this, [this] { action_.handleUsageShare(telemetry_, this); });
    connect(&action_, &UsageShareAction::usageShareTriggeredChanged, this, [this](bool triggered) {
        setLook(toLook(usage_share_button::look(triggered)), usage_share_button::lookSpring());
    });
}

void UsageShareButton::setTelemetry(const ZemboTelemetry& telemetry) {
    telemetry_ = telemetry;
    setVisible(usage_share_button::visible(telemetry_));
}

void UsageShareButton::placeOver(const QSize& page) {
    // Only the placement's top-left is used, rounded to whole pixels.
    move(usage_share_button::placement(QSizeF(page)).topLeft().toPoint());
}

}  // namespace zembo

#include "moc_usage_share_button.cpp"

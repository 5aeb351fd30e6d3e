/*
 * Pure helpers for the share button: its look from the confirmation flag, visibility from usage in
 * the selected period, and its position.
 */
#include "ui/share/usage_share_button_model.h"

#include "telemetry/model/zembo_telemetry.h"

namespace zembo::usage_share_button {

Look look(bool shareTriggered) {
    if (shareTriggered) {
        return {QStringLiteral("checkmark"), ViewColor::theme(ThemeColor::systemPurple), QStringLiteral("Shared")};
    }
    return {QStringLiteral("square.and.arrow.up"), ViewColor::theme(ThemeColor::label), QStringLiteral("Share usage")};
}

bool visible(const ZemboTelemetry& telemetry) { return telemetry.hasUsage(telemetry.selectedPeriod); }

QRectF placement(const QSizeF& page) {
    // Right-aligned square, e.g. a 400-wide page gives x = 400 − 24 − 36 = 340 and y = 116, 36
    // points on a side.
    return QRectF(page.width() - kTrailingInset - kDiameter, kTopInset, kDiameter, kDiameter);
}

}  // namespace zembo::usage_share_button

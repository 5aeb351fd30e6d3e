#pragma once

#include "ui/kit/motion.h"
#include "ui/kit/view_color.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace zembo {

struct ZemboTelemetry;

namespace usage_share_button {

inline constexpr double kDiameter = 36.0;
// From the usage page card's top and right edges.
inline constexpr double kTopInset = 116.0;
inline constexpr double kTrailingInset = 24.0;

struct Look {
    QString symbol;
    ViewColor tint;
    QString help;
};
// "square.and.arrow.up" in the label colour with "Share usage"; once
// shared "checkmark" in purple with "Shared".
Look look(bool shareTriggered);
inline Timing lookSpring() { return Timing::spring(0.22, 0.9); }

// Only while the selected period has usage to share.
bool visible(const ZemboTelemetry& telemetry);
// Where the button sits over a usage page of the given size.
QRectF placement(const QSizeF& page);

}  // namespace usage_share_button
}  // namespace zembo

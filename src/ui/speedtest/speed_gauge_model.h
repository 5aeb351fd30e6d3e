#pragma once

#include "telemetry/model/formatting.h"
#include "ui/kit/motion.h"
#include "ui/kit/view_color.h"
#include "ui/speedtest/speed_dial_ring.h"

#include <QPointF>
#include <QRectF>
#include <QString>

namespace zembo::speed_gauge {

// The live dial of the speed page: a 34-tick ring lit from the left by the
// download rate over the network's adaptive scale, with the rate, its unit
// and a caption in the middle. Its frame is 190 high and as wide as offered,
// the ring centred in it; the ring's top reaches 24 above the frame, so the
// widget is 24 taller and its frame starts 24 below its top.
inline constexpr double kHeight = 190.0;
inline constexpr double kRingOverflow = 24.0;
inline constexpr double kWidgetHeight = kHeight + kRingOverflow;
inline QPointF ringCentre(double width) { return QPointF(width / 2, kRingOverflow + kHeight / 2); }
inline constexpr int kTicks = 34;
inline constexpr double kInitialDisplayedSpeed = 0.0;
inline constexpr double kInitialDisplayedScale = 1.5;
inline constexpr ViewColor kActiveTickColor = ViewColor::srgb(0.18, 0.72, 0.96);
inline const QString kCaption = QStringLiteral("Current Speed");

inline constexpr double kAmountSize = 63.0;  // heavy, rounded
inline constexpr double kAmountMinimumScale = 0.52;
inline constexpr double kUnitSize = 20.0;     // bold
inline constexpr double kCaptionSize = 12.0;  // medium

constexpr SpeedDialRing ring(int ticks) { return SpeedDialRing{ticks, 5.0, 34.0, 102.0}; }

// The springs of the displayed values: both on appearing, the rate on each
// new rate, the scale on each new scale. The unit cross-fades in the
// digits' roll, so the two never tell different rates.
inline Timing appearSpring() { return Timing::spring(0.68, 0.88); }
inline Timing speedSpring() { return Timing::spring(0.68, 0.88); }
inline Timing scaleSpring() { return Timing::spring(0.74, 0.9); }

// The centre column: amount, unit (3 below), caption (3 + 8 below), with 48
// of padding above, the padded column centred on the ring's centre.
struct ColumnLayout {
    QRectF amount;
    QRectF unit;
    QRectF caption;
};
ColumnLayout columnLayout(const QPointF& ringCentre, double width, double amountLine, double unitLine,
                          double captionLine);

}  // namespace zembo::speed_gauge

#pragma once

#include "speedtest/speed_test_result.h"
#include "telemetry/model/formatting.h"
#include "ui/kit/motion.h"
#include "ui/kit/view_color.h"

#include <QRectF>
#include <QString>

namespace zembo::speed_test_result {

inline const QString kHeading = QStringLiteral("Your speed is...");
inline const QString kDownloadTitle = QStringLiteral("Download");
inline const QString kUploadTitle = QStringLiteral("Upload");
inline const QString kLatencyTitle = QStringLiteral("Latency");
inline const QString kLatencyUnit = QStringLiteral("ms");
inline const QString kDownloadSymbol = QStringLiteral("arrow.down");
inline const QString kUploadSymbol = QStringLiteral("arrow.up");
inline const QString kLatencySymbol = QStringLiteral("timer");

// The symbol tints of the three metric cards.
inline constexpr ViewColor kDownloadTint = ViewColor::srgb(0.2, 0.74, 1.0);
inline constexpr ViewColor kUploadTint = ViewColor::srgb(0.78, 0.47, 1.0);
inline constexpr ViewColor kLatencyTint = ViewColor::srgb(1.0, 0.55, 0.22);

// Fonts: heading 13 heavy; headline amount 112 heavy rounded (down to
// 0.34) and unit 23 heavy (down to 0.58).
inline constexpr double kHeadingSize = 13.0;
inline constexpr double kAmountSize = 112.0;
inline constexpr double kAmountMinimumScale = 0.34;
inline constexpr double kUnitSize = 23.0;
inline constexpr double kUnitMinimumScale = 0.58;
inline constexpr double kButtonDiameter = 38.0;
inline constexpr double kCardWidth = 136.0;

// What the view shows of a result. Jitter and the time are not shown.
struct Texts {
    FormattedQuantity download;  // the headline and the Download card
    FormattedQuantity upload;
    QString latency;  // whole milliseconds, plain digits
};
Texts texts(const SpeedTestResult& result);

// The two round buttons.
struct ButtonLook {
    QString symbol;
    ViewColor tint;
    QString help;
};
ButtonLook runAgainLook();
// "square.and.arrow.up" / "Share result", or once shared "checkmark" in the
// accent with "Shared". The change moves with the share spring.
ButtonLook shareLook(bool shareTriggered, ColorScheme scheme);

ViewColor accent(ColorScheme scheme);

// The layout in a view of the given width, from the heading's and the
// headline's line heights and the natural widths of the headline amount and
// unit. The amount is served first (down to 0.34 of its size), the unit
// takes what is left (down to 0.58); the buttons keep their 38-wide frames.
struct Layout {
    QRectF heading;
    QRectF amount;          // as wide as the amount is drawn
    double amountRoom = 0;  // the width it may take
    QRectF unit;
    double unitRoom = 0;
    QRectF runAgain;
    QRectF share;
    QRectF downloadCard;
    QRectF uploadCard;
    QRectF latencyCard;
};
Layout layout(double width, double headingLine, double amountLine, double unitLine, double amountWidth,
              double unitWidth);

}  // namespace zembo::speed_test_result

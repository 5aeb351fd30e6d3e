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

// What the layout measures of the texts, at their full sizes.
struct Measures {
    double headingLine = 0;
    double amountLine = 0;
    double unitLine = 0;
    double amountWidth = 0;  // natural widths of the download amount and unit
    double unitWidth = 0;
};

// The layout in a view of the given size, from top to bottom: the heading
// (2 below the top), the headline row, 20, the Download and Upload cards, 6,
// the Latency card, and at least 14 of free space below it. The headline row
// takes the height all that leaves it (its natural height at most), so the
// three cards always fit. The amount shrinks to that height and to its share
// of the width (down to 0.34 of its size, then it is truncated); the unit
// takes what is left of both (down to 0.58). The paddings that lower the
// unit and the buttons to the base of the digits shrink with the digits;
// the buttons keep their 38 x 38 frames. The row ends `trailingReserve`
// short of the right edge, where a control laid over the view lies.
struct Layout {
    QRectF heading;
    QRectF amount;  // as large as the amount is drawn
    double amountScale = 1;
    QRectF unit;  // as large as the unit is drawn (its room when truncated)
    double unitScale = 1;
    QRectF runAgain;
    QRectF share;
    QRectF downloadCard;
    QRectF uploadCard;
    QRectF latencyCard;
};
inline constexpr double kHeadingTop = 2.0;
inline constexpr double kRowBottomPadding = 20.0;
inline constexpr double kCardSpacing = 6.0;
inline constexpr double kBottomSpace = 14.0;
Layout layout(QSizeF size, const Measures& measures, double trailingReserve = 0.0);

}  // namespace zembo::speed_test_result

/*
 * Stacks the gauge's amount, unit and caption lines into one column centred on the ring.
 */
#include "ui/speedtest/speed_gauge_model.h"

namespace zembo::speed_gauge {

ColumnLayout columnLayout(const QPointF& ringCentre, double width, double amountLine, double unitLine,
                          double captionLine) {
    constexpr double kTopPadding = 48.0;
    constexpr double kSpacing = 3.0;
    constexpr double kCaptionPadding = 8.0;
    // E.g. lines of 76, 24 and 14 give 48 + 76 + 3 + 24 + 3 + 8 + 14 = 176; with the centre at y
    // 119, the amount starts at 119 - 88 + 48 = 79.
    const double height = kTopPadding + amountLine + kSpacing + unitLine + kSpacing + kCaptionPadding + captionLine;
    const double left = ringCentre.x() - width / 2;
    double y = ringCentre.y() - height / 2 + kTopPadding;
    ColumnLayout layout;
    layout.amount = QRectF(left, y, width, amountLine);
    y += amountLine + kSpacing;
    layout.unit = QRectF(left, y, width, unitLine);
    y += unitLine + kSpacing + kCaptionPadding;
    layout.caption = QRectF(left, y, width, captionLine);
    return layout;
}

}  // namespace zembo::speed_gauge

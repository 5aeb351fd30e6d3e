/*
 * Lays out the speed-test faces from the view size and the measured line heights of their fonts,
 * and tests clicks on the start button. Each layout stacks its rows downward from a computed top,
 * so a row's position depends on every row above it.
 */
#include "ui/speedtest/speed_test_start_view_model.h"

#include "ui/speedtest/speed_mode.h"

#include <QLineF>

namespace zembo::speed_test_start {

ViewColor accent(ColorScheme scheme) { return ViewColor::fixed(speedAccent(scheme)); }

// Example with a 400×300 view and lines of 18, 24 and 15: the top is (300 − 238) / 2 + 2 = 33. The
// title starts at 59, the tagline at 90 and the button at 130. The button's x is (400 − 140) / 2 =
// 130.
StartCardLayout startCardLayout(const QSizeF& view, double symbolLine, double titleLine, double taglineLine) {
    const double frameTop = (view.height() - (kCardTopPadding + kFaceHeight)) / 2 + kCardTopPadding;
    const double width = view.width();
    StartCardLayout layout;
    double y = frameTop;
    layout.symbol = QRectF(0, y, width, symbolLine);
    y += symbolLine + 8;
    layout.title = QRectF(0, y, width, titleLine);
    y += titleLine + 7;
    layout.tagline = QRectF(0, y, width, taglineLine);
    y += taglineLine + 25;
    layout.startButton = QRectF((width - kStartDiameter) / 2, y, kStartDiameter, kStartDiameter);
    return layout;
}

bool hitsStartButton(const StartCardLayout& layout, const QPointF& point) {
    // The edge counts as a hit: a point exactly 70 from the button's centre is on it.
    return QLineF(layout.startButton.center(), point).length() <= kStartDiameter / 2;
}

DialLayout dialLayout(const QSizeF& view, bool withCheck, double checkLine, double amountLine, double unitLine,
                      double statusLine) {
    constexpr double kTopPadding = 45.0;
    const double width = view.width();
    DialLayout layout;
    layout.ringCentre = QPointF(width / 2, view.height() / 2);
    // The 45 of top padding is counted into the column's height, so the text sits 22.5 below the
    // ring's centre. With no check and lines of 67, 22 and 12, the height is 184 and the amount
    // starts at 150 − 92 + 45 = 103.
    double height = kTopPadding + amountLine + 2 + unitLine + 2 + 34 + statusLine;
    if (withCheck) {
        height += checkLine + 6 + 2;
    }
    double y = layout.ringCentre.y() - height / 2 + kTopPadding;
    if (withCheck) {
        layout.check = QRectF(0, y, width, checkLine);
        y += checkLine + 6 + 2;
    }
    layout.amount = QRectF(0, y, width, amountLine);
    y += amountLine + 2;
    layout.unit = QRectF(0, y, width, unitLine);
    y += unitLine + 2 + 34;
    layout.status = QRectF(0, y, width, statusLine);
    return layout;
}

}  // namespace zembo::speed_test_start

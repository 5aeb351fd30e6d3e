#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <utility>
#include <vector>

namespace zembo {

// The prompt's fixed colours (they do not follow the scheme).
namespace supportPromptColors {
QColor ink();  // sRGB 30/255 each: near-black
// The "Support Zembo" title's gradient, leading to trailing: peach to orange.
QColor gradientStart();
QColor gradientEnd();
QColor scrim();  // black at 82 %
}  // namespace supportPromptColors

// Where the prompt's parts lie in the space it covers (W × H, the page under
// it): the card over the top four fifths with the scrim around it, the
// content column centred in it, the two buttons at its foot, the close
// button at its top-right corner, and the heart overhanging its lower-left
// corner by 20 across and 20 down.
struct SupportPromptLayout {
    QRectF scrim;
    QRectF card;
    QRectF logo;
    double titleTop = 0;
    QRectF textColumn;  // the body text's width, from its top down
    QRectF supportButton;
    QRectF remindButton;
    QRectF closeButton;
    QRectF heart;
};
SupportPromptLayout supportPromptLayout(QSizeF size);

// The card's layout constants, in pixels.
struct SupportPromptMetrics {
    static constexpr double kCardShare = 0.8;
    static constexpr double kCardRadius = 16;  // bottom corners only
    static constexpr double kColumnPadding = 20;
    static constexpr double kLogoSize = 37;
    static constexpr double kLogoTop = 34;
    static constexpr double kTitleGap = 7;
    static constexpr double kTextPadding = 22;
    static constexpr double kTextGap = 9;
    static constexpr double kTextLineSpacing = 1.5;
    static constexpr double kButtonHeight = 35;
    static constexpr double kButtonGap = 7;
    static constexpr double kBottomPadding = 36;
    static constexpr double kCloseSize = 26;
    static constexpr double kCloseInset = 8;
};

// The shine across the support button: a band 52 wide and twice the
// button's height, turned 24° clockwise about its centre, then moved by
// (w + 160) × progress − 80 across and half the height up. At 0 it lies
// wholly left of the button, at 1 wholly right.
struct SupportShimmerBand {
    QRectF rect;           // before the transform: at the button's top-left corner
    QTransform transform;  // in the button's coordinates
};
SupportShimmerBand supportShimmerBand(QSizeF button, double progress);
// The band's gradient stops, leading to trailing: clear, white 3 %, white
// 24 %, white 3 %, clear.
std::vector<std::pair<double, QColor>> supportShimmerStops();

// The band's position a given time after the card came on screen: still for
// 0.35 s, then two linear sweeps of 0.85 s from left to right, then at rest
// past the right edge.
double supportShimmerProgress(double seconds);
inline constexpr double kSupportShimmerDelay = 0.35;
inline constexpr double kSupportShimmerSweep = 0.85;
inline constexpr int kSupportShimmerSweeps = 2;

}  // namespace zembo

#pragma once

#include "platform/date.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimeZone>
#include <functional>

namespace zembo {

// The geometry of the share cards, without any drawing. Cards are laid out
// in a 1031 x 819 design space with the origin at the bottom left and y
// growing upward, and scaled down to a 720 x 572 image. A text drawn into a
// rectangle starts with its first line at the rectangle's top edge.
namespace share_card {

inline constexpr double kDesignWidth = 1031.0;
inline constexpr double kDesignHeight = 819.0;
inline constexpr double kCardWidth = 720.0;
inline constexpr double kCardHeight = 572.0;
inline constexpr double kScaleX = kCardWidth / kDesignWidth;
inline constexpr double kScaleY = kCardHeight / kDesignHeight;

// A design-space rectangle (y up) as the same rectangle with y down, the
// way the painter draws.
QRectF flipped(const QRectF& designRect);

// The date line: "5 March 2026 at 3:07 PM" in English whatever the user's
// language, in the given time zone.
QString dateText(Date date, const QTimeZone& timeZone = QTimeZone::systemTimeZone());

// Measures a text at a font size (design points): its width and line height.
using MeasureAt = std::function<QSizeF(double size)>;

// The headline's font size: sizes above 168 shrink in steps of 4 until the
// text fits; the first size at or below 168 is taken unmeasured (334 ends
// at 166). A starting size of 168 or less is returned as it is.
double fittedHeadlineSize(double startSize, double maxWidth, double maxHeight, const MeasureAt& measure);

// The headline: a large value with its unit beside it, centred as a pair in
// R (the unit's 20-point gap counts in the centring, but the unit is set 28
// after the value).
struct HeadlineLayout {
    double valueSize = 0;
    QRectF valueRect;  // design space, y up
    QRectF unitRect;
};
inline constexpr double kHeadlineStartSize = 334.0;
inline constexpr double kHeadlineUnitSize = 58.0;
HeadlineLayout headlineLayout(const QRectF& r, const MeasureAt& measureValue, double unitWidth);

// A metric tile: title at the top left, the value and unit at the bottom
// left (the value shrinking in steps of 2 from 88 to no less than 58 until
// value + 8 + unit fits in the tile's width less 64), a round badge at the
// top right with the symbol in it.
struct TileLayout {
    QRectF titleRect;
    double valueSize = 0;
    QRectF valueRect;
    QRectF unitRect;
    QRectF badgeRect;
    QRectF symbolRect;
};
inline constexpr double kTileTitleSize = 21.0;
inline constexpr double kTileUnitSize = 21.0;
inline constexpr double kTileLargestValueSize = 88.0;
inline constexpr double kTileSmallestValueSize = 58.0;
TileLayout tileLayout(const QRectF& r, const MeasureAt& measureValue, double unitWidth);

// How far a card's title may narrow to fit its rectangle before it is cut.
inline constexpr double kTitleMinimumScale = 0.85;
// How far the date beside it may narrow (it tightens too): every time of
// day of every month, whose digits differ in width, reads whole.
inline constexpr double kDateMinimumScale = 0.85;

// The three tiles of both cards, left to right.
inline constexpr QRectF kTileRects[3] = {{50, 41, 309, 226}, {367, 41, 309, 226}, {684, 41, 309, 226}};
inline constexpr QRectF kAppIconRect{875, 665, 121, 121};

}  // namespace share_card
}  // namespace zembo

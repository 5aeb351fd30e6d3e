#pragma once

// The empty state's geometry and colours, without any GUI type: the fan of
// up to three symbol tiles, the faint grid behind them and the vertical stack
// of illustration, title, message and button.

#include "ui/kit/view_color.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace zembo::empty_state {

inline constexpr QSizeF kIllustrationSize{146.0, 76.0};
inline constexpr QSizeF kTileSize{42.0, 50.0};
inline constexpr double kTileSpacing = -5.0;  // neighbouring tiles overlap
inline constexpr double kTileCornerRadius = 10.0;
inline constexpr double kTileSymbolSize = 18.0;
inline constexpr int kMaximumTiles = 3;
inline constexpr double kGridPitch = 13.0;
inline constexpr double kGridLineWidth = 0.8;
inline constexpr double kGridMaskStart = 12.0;  // fully visible within this radius
inline constexpr double kGridMaskEnd = 88.0;    // gone from this radius on
inline constexpr double kButtonHeight = 28.0;
inline constexpr double kButtonPadding = 13.0;
inline constexpr double kButtonCornerRadius = 9.0;
inline constexpr double kTitleMinimumScale = 0.78;
inline constexpr int kMessageLines = 2;
inline constexpr double kMessagePadding = 12.0;

// One tile of the fan in the illustration's coordinates (origin top left).
struct Tile {
    int position = 0;        // 0, 1, 2: index of its symbol
    QRectF frame;            // before rotation, with the vertical offset applied
    double rotationDegrees;  // clockwise, about the frame's centre
    double accentOpacity;    // 0.72 for the outer tiles, 1 for the middle one
    int stackingOrder;       // higher is drawn later (in front)
};

// The tiles for a list of symbols of the given length: only the first three
// count; the row is centred in the illustration, rotation and offset do not
// change its layout. Returned in drawing order (back to front).
std::vector<Tile> tiles(qsizetype symbolCount);

// Positions of the grid lines inside a canvas of the given size (edges
// included): the pitch is anchored at (-width, -height), not at the origin.
struct GridLines {
    std::vector<double> xs;
    std::vector<double> ys;
};
GridLines gridLines(QSizeF canvas);
// How visible the grid is at a distance from the canvas centre (the radial mask).
double gridMaskOpacity(double distanceFromCentre);

struct Colors {
    ViewColor tileFill;
    ViewColor tileBorder;
    ViewColor tileShadow;
    ViewColor gridLine;
    ViewColor buttonFill;
    ViewColor buttonBorder;
};
Colors colors(ColorScheme scheme);
inline constexpr double kTileShadowBlur = 8.0;
inline constexpr double kTileShadowOffsetY = 5.0;

// The vertical stack, centred in the available rectangle: illustration (and
// its 1-point bottom padding), 8-point gaps, the title on one line, the
// message (its measured size) and the button (2-point top padding).
struct Layout {
    QRectF illustration;
    QRectF title;
    QRectF message;
    QRectF button;
};
Layout layout(const QRectF& available, double titleHeight, QSizeF messageSize, double buttonTitleWidth);

}  // namespace zembo::empty_state

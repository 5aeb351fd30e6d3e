#pragma once

#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

namespace zembo {

// Where the tray icon draws its symbol and, when the tray gives the icon
// room, the figure beside it. The sizes are those of a 22-pixel high tray
// (symbol 11, gap 5, figure 12, shrinking to 80 %), scaled to the icon's
// height. A square icon, which most trays give, holds the symbol alone,
// filling most of it; the figure then lives in the tooltip.
struct StatusIconLayout {
    QRectF symbolRect;
    double symbolSize = 0;
    std::optional<QRectF> labelRect;  // the figure's line, when there is room
    double labelFontSize = 0;
    double labelMinimumScale = 0.8;
};

StatusIconLayout statusIconLayout(QSizeF slot);

// The same for the figure that is to show, given its natural width at a
// font pixel size: where even at its smallest it is wider than the room
// beside the symbol (at scale 2 trays give a 44 by 22 pixel icon: 22 by 11
// points), it would show cut to a few characters; the symbol then shows
// alone, as in a square icon, and the figure lives in the tooltip.
StatusIconLayout statusIconLayout(QSizeF slot, const std::function<double(double fontPixelSize)>& figureWidth);

}  // namespace zembo

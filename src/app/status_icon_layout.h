#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

namespace zembo {

// Where the tray icon draws its symbol and, when the tray gives the icon
// room, the figure beside it. The sizes are those of a 22-pixel menu bar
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

}  // namespace zembo

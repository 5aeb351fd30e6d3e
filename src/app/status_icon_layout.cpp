#include "app/status_icon_layout.h"

#include <algorithm>

namespace zembo {

namespace {

constexpr double kBarHeight = 22.0;
constexpr double kSymbolSize = 11.0;
constexpr double kSpacing = 5.0;
constexpr double kLabelSize = 12.0;
// A lone symbol fills this much of the icon's shorter side.
constexpr double kLoneSymbolFill = 0.8;
// The figure needs an icon at least this many times as wide as it is high.
constexpr double kRoomForLabel = 2.0;

StatusIconLayout loneSymbol(QSizeF slot) {
    StatusIconLayout layout;
    layout.symbolSize = kLoneSymbolFill * std::min(slot.width(), slot.height());
    layout.symbolRect = QRectF((slot.width() - layout.symbolSize) / 2, (slot.height() - layout.symbolSize) / 2,
                               layout.symbolSize, layout.symbolSize);
    return layout;
}

}  // namespace

StatusIconLayout statusIconLayout(QSizeF slot) {
    StatusIconLayout layout;
    if (slot.isEmpty()) return layout;
    if (slot.width() < kRoomForLabel * slot.height()) return loneSymbol(slot);
    const double scale = slot.height() / kBarHeight;
    layout.symbolSize = kSymbolSize * scale;
    layout.symbolRect = QRectF(0, (slot.height() - layout.symbolSize) / 2, layout.symbolSize, layout.symbolSize);
    const double labelLeft = layout.symbolSize + kSpacing * scale;
    layout.labelRect = QRectF(labelLeft, 0, slot.width() - labelLeft, slot.height());
    layout.labelFontSize = kLabelSize * scale;
    return layout;
}

StatusIconLayout statusIconLayout(QSizeF slot, const std::function<double(double fontPixelSize)>& figureWidth) {
    StatusIconLayout layout = statusIconLayout(slot);
    // As the figure itself decides to cut: half a pixel to spare.
    if (layout.labelRect &&
        figureWidth(layout.labelFontSize) * layout.labelMinimumScale > layout.labelRect->width() + 0.5) {
        return loneSymbol(slot);
    }
    return layout;
}

}  // namespace zembo

/*
 * Computes the empty state's geometry and colours as plain numbers and rectangles: the fan of
 * tiles, the grid line positions, the grid's radial fade, each scheme's colours and the vertical
 * placement of illustration, title, message and button. Each function stands alone and takes only
 * sizes or a scheme, so painting code can call them in any order.
 */
#include "ui/controls/empty_state_model.h"

#include <algorithm>
#include <cmath>

namespace zembo::empty_state {

std::vector<Tile> tiles(qsizetype symbolCount) {
    // The count is clamped to 0…3, so rows is never indexed past its three entries.
    const int count = static_cast<int>(std::clamp<qsizetype>(symbolCount, 0, kMaximumTiles));
    struct Row {
        double rotation;
        double offsetY;
        double opacity;
        int order;
    };
    // The outer tiles lean ±11°, sit 8 lower and use 0.72 opacity. The middle tile is upright,
    // sits 4 higher and has order 2, so it is drawn last.
    static constexpr Row rows[kMaximumTiles] = {{-11.0, 8.0, 0.72, 1}, {0.0, -4.0, 1.0, 2}, {11.0, 8.0, 0.72, 1}};
    std::vector<Tile> result;
    if (count == 0) return result;
    // The negative spacing makes the tiles overlap. Three tiles span 3 × 42 − 10 = 116, so left =
    // (146 − 116) / 2 = 15 and top = (76 − 50) / 2 = 13.
    const double rowWidth = count * kTileSize.width() + (count - 1) * kTileSpacing;
    const double left = (kIllustrationSize.width() - rowWidth) / 2.0;
    const double top = (kIllustrationSize.height() - kTileSize.height()) / 2.0;
    for (int i = 0; i < count; ++i) {
        const Row& row = rows[i];
        const QRectF frame(left + i * (kTileSize.width() + kTileSpacing), top + row.offsetY, kTileSize.width(),
                           kTileSize.height());
        result.push_back(Tile{i, frame, row.rotation, row.opacity, row.order});
    }
    // The stable sort keeps the two order-1 outer tiles in index order ahead of the middle tile,
    // which gives back-to-front order.
    std::stable_sort(result.begin(), result.end(),
                     [](const Tile& a, const Tile& b) { return a.stackingOrder < b.stackingOrder; });
    return result;
}

GridLines gridLines(QSizeF canvas) {
    GridLines lines;
    const double w = canvas.width();
    const double h = canvas.height();
    // Lines step from −w by the pitch, only those within 0…w are kept, and the loop stops past 2w.
    // For example, with w = 26, x runs −26, −13, 0, 13, 26, so 0, 13 and 26 are kept.
    for (int k = 0;; ++k) {
        const double x = -w + k * kGridPitch;
        if (x > 2.0 * w) break;
        if (x >= 0.0 && x <= w) lines.xs.push_back(x);
    }
    for (int k = 0;; ++k) {
        const double y = -h + k * kGridPitch;
        if (y > 2.0 * h) break;
        if (y >= 0.0 && y <= h) lines.ys.push_back(y);
    }
    return lines;
}

double gridMaskOpacity(double distance) {
    // Black, black at 0.55 and clear, evenly spaced from 12 to 88 points.
    const double middle = (kGridMaskStart + kGridMaskEnd) / 2.0;
    // The middle is 50. For example, distance 31 gives 1 − 0.45 × 19/38 = 0.775. At 50 both
    // branches give 0.55, so the fade has no jump.
    if (distance <= kGridMaskStart) return 1.0;
    if (distance >= kGridMaskEnd) return 0.0;
    if (distance <= middle) return 1.0 - 0.45 * (distance - kGridMaskStart) / (middle - kGridMaskStart);
    return 0.55 * (kGridMaskEnd - distance) / (kGridMaskEnd - middle);
}

Colors colors(ColorScheme scheme) {
    if (scheme == ColorScheme::dark) {
        // The values follow the order of Colors' fields: tile fill, tile border, tile shadow, grid
        // line, button fill, button border.
        return {ViewColor::white(0.07), ViewColor::white(0.15), ViewColor::black(0.18),
                ViewColor::white(0.10), ViewColor::white(0.08), ViewColor::white(0.16)};
    }
    return {ViewColor::white(0.88),  ViewColor::black(0.12), ViewColor::black(0.08),
            ViewColor::black(0.075), ViewColor::black(0.06), ViewColor::black(0.12)};
}

Layout layout(const QRectF& available, double titleHeight, QSizeF messageSize, double buttonTitleWidth) {
    const double spacing = 8.0;
    const double illustrationBlock = kIllustrationSize.height() + 1.0;
    const double buttonBlock = 2.0 + kButtonHeight;
    // The height sums the four blocks and three 8-point gaps. The stack is then centred; for
    // example, a stack 200 tall in 300 available starts 50 below the top, and a stack taller than
    // the space starts above it.
    const double height =
        illustrationBlock + spacing + titleHeight + spacing + messageSize.height() + spacing + buttonBlock;
    const double centreX = available.center().x();
    double y = available.top() + (available.height() - height) / 2.0;

    Layout result;
    result.illustration =
        QRectF(centreX - kIllustrationSize.width() / 2.0, y, kIllustrationSize.width(), kIllustrationSize.height());
    y += illustrationBlock + spacing;
    result.title = QRectF(available.left(), y, available.width(), titleHeight);
    y += titleHeight + spacing;
    result.message = QRectF(centreX - messageSize.width() / 2.0, y, messageSize.width(), messageSize.height());
    // The button's 2-point top padding is added here, after the gap below the message.
    y += messageSize.height() + spacing + 2.0;
    // The button is as wide as its title plus 13 points on each side, centred like the message.
    const double buttonWidth = buttonTitleWidth + 2.0 * kButtonPadding;
    result.button = QRectF(centreX - buttonWidth / 2.0, y, buttonWidth, kButtonHeight);
    return result;
}

}  // namespace zembo::empty_state

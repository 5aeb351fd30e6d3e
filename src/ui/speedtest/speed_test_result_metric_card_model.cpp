/*
 * Computes the metric card's rectangles: the title above the value line, as a column centred
 * vertically at the left, and the symbol frame centred vertically at the right edge.
 */
#include "ui/speedtest/speed_test_result_metric_card_model.h"

#include <algorithm>

namespace zembo::speed_test_metric_card {

Layout layout(double width, double titleLine, double valueLine) {
    constexpr double kPadding = 11.0;
    constexpr double kColumnSpacing = 4.0;
    constexpr double kBeforeSymbol = 8.0 + 4.0 + 8.0;
    // Leaves the padding on both sides, 20 before the symbol and the symbol frame; a narrow card
    // clamps the column to zero width.
    const double columnWidth = std::max(0.0, width - 2 * kPadding - kBeforeSymbol - kSymbolFrame);
    const double columnHeight = titleLine + kColumnSpacing + valueLine;
    // Centres the title and value column within the card's fixed height.
    const double top = (kHeight - columnHeight) / 2;
    Layout l;
    l.title = QRectF(kPadding, top, columnWidth, titleLine);
    l.valueLine = QRectF(kPadding, top + titleLine + kColumnSpacing, columnWidth, valueLine);
    l.symbol = QRectF(width - kPadding - kSymbolFrame, (kHeight - kSymbolFrame) / 2, kSymbolFrame, kSymbolFrame);
    return l;
}

}  // namespace zembo::speed_test_metric_card

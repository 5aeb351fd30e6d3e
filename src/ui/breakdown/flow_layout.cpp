/*
 * Measures and places children in a left-to-right flow from their sizes alone. sizeThatFits
 * measures through flowRows. placeSubviews walks the children again and breaks rows with the same
 * width test, producing one origin per child.
 */
#include "ui/breakdown/flow_layout.h"

#include <algorithm>

namespace zembo {

std::vector<FlowLayoutRow> FlowLayout::flowRows(double maximumWidth, const std::vector<QSizeF>& children) const {
    std::vector<FlowLayoutRow> rows;
    double rowWidth = 0;
    double rowHeight = 0;
    for (const QSizeF& child : children) {
        // A rowWidth of 0 marks an empty row, so its first child gets no leading spacing. With a
        // maximum of 100, spacing 8 and widths 40, 50 and 30, the rows come out as {98} and {30}.
        const double candidate = rowWidth == 0 ? child.width() : rowWidth + horizontalSpacing + child.width();
        // An empty row takes any child, so a child wider than maximumWidth gets a row to itself
        // rather than being dropped.
        if (rowWidth <= 0 || candidate <= maximumWidth) {
            rowWidth = candidate;
            rowHeight = std::max(rowHeight, child.height());
        } else {
            rows.push_back({rowWidth, rowHeight});
            rowWidth = child.width();
            rowHeight = child.height();
        }
    }
    // A row is pushed only when it has width, so children all of zero width yield no rows and a
    // height of 0.
    if (rowWidth > 0) {
        rows.push_back({rowWidth, rowHeight});
    }
    return rows;
}

QSizeF FlowLayout::sizeThatFits(std::optional<double> proposedWidth, const std::vector<QSizeF>& children) const {
    double available = 0;
    if (proposedWidth) {
        available = *proposedWidth;
    } else {
        for (const QSizeF& child : children) {
            available = std::max(available, child.width());
        }
    }
    const std::vector<FlowLayoutRow> rows = flowRows(available, children);
    double widest = 0;
    double height = 0;
    for (const FlowLayoutRow& row : rows) {
        widest = std::max(widest, row.width);
        height += row.height;
    }
    if (!rows.empty()) {
        // The spacing goes only between rows: three rows add two gaps.
        height += verticalSpacing * static_cast<double>(rows.size() - 1);
    }
    // The width is clipped to what is available, so a single over-wide child reports the available
    // width while its height still counts.
    return QSizeF(rows.empty() ? 0 : std::min(available, widest), height);
}

std::vector<QPointF> FlowLayout::placeSubviews(const QRectF& bounds, const std::vector<QSizeF>& children) const {
    std::vector<QPointF> origins;
    double x = bounds.left();
    double y = bounds.top();
    double rowHeight = 0;
    for (const QSizeF& child : children) {
        // The check x > left keeps a row's first child from wrapping. With bounds 0–100, spacing 8
        // and widths 40, 50 and 30, the origins are x 0, 48, then 0 on the next row, because 106 +
        // 30 exceeds 100.
        if (x > bounds.left() && x + child.width() > bounds.right()) {
            x = bounds.left();
            y += rowHeight + verticalSpacing;
            rowHeight = 0;
        }
        origins.emplace_back(x, y);
        x += child.width() + horizontalSpacing;
        rowHeight = std::max(rowHeight, child.height());
    }
    return origins;
}

}  // namespace zembo

#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace zembo {

struct FlowLayoutRow {
    double width = 0;
    double height = 0;
    bool operator==(const FlowLayoutRow&) const = default;
};

// Children in order, a row filled from the left until the next child would
// not fit, then a new row below; rows start at the left edge and children
// sit at the top of their row. The first child of a row always joins it,
// even when it alone is wider than the row may be.
struct FlowLayout {
    double horizontalSpacing = 0;
    double verticalSpacing = 0;

    std::vector<FlowLayoutRow> flowRows(double maximumWidth, const std::vector<QSizeF>& children) const;
    // The size the children need; no proposed width means the widest child.
    QSizeF sizeThatFits(std::optional<double> proposedWidth, const std::vector<QSizeF>& children) const;
    // Each child's top-left corner, breaking rows at the bounds' right edge.
    std::vector<QPointF> placeSubviews(const QRectF& bounds, const std::vector<QSizeF>& children) const;
};

}  // namespace zembo

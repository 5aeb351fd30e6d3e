#pragma once

#include "telemetry/model/telemetry_samples.h"
#include "ui/breakdown/flow_layout.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace zembo {

// The breakdown's legend: a chip per network (colour dot, symbol, name) in
// rows that wrap, the block of rows centred in the width. Entering a chip
// makes its network the hovered one; leaving it clears that only if it is
// still the hovered one. Chips of networks other than the selected one fade.
class BreakdownLegend final : public QWidget {
    Q_OBJECT
public:
    explicit BreakdownLegend(QWidget* parent = nullptr);

    void setNetworks(std::vector<BreakdownNetwork> networks);
    // The panel's hovered network: the emphasised chip, and what a leave compares with.
    void setSelectedId(const std::optional<QString>& selectedId);

    // Each chip's frame in the widget, in list order.
    std::vector<QRectF> chipRects() const;
    static QSizeF chipSize(const BreakdownNetwork& network);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void hoveredNetworkChanged(const std::optional<QString>& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::vector<QSizeF> childSizes() const;
    std::optional<int> chipAt(QPointF point) const;
    void pointerOver(std::optional<int> chip);

    static constexpr FlowLayout kFlow{14, 6};
    std::vector<BreakdownNetwork> networks_;
    std::optional<QString> selectedId_;
    std::optional<int> pointerChip_;
};

}  // namespace zembo

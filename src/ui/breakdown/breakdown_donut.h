#pragma once

#include "ui/breakdown/breakdown_donut_model.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace zembo {

class RollingFigure;
class UserDefaults;

// The breakdown's ring, 188 x 188 and centred in the width it is given:
// a segment per network, largest first from 154°, with the usage figure and
// its unit in the hole. Pointing at a segment reports its network; while a
// network is selected every other segment is drawn in a faint neutral.
class BreakdownDonut final : public QWidget {
    Q_OBJECT
public:
    explicit BreakdownDonut(const UserDefaults& defaults, QWidget* parent = nullptr);

    void setNetworks(std::vector<BreakdownNetwork> networks);
    void setSelectedId(const std::optional<QString>& selectedId);
    // The figure in the hole: the hovered network's, else the period's total.
    void setDisplayedUsage(double gigabytes);

    // The ring's frame in the widget.
    QRectF donutRect() const;
    QString amountText() const;
    QSize sizeHint() const override { return {316, 188}; }

signals:
    // The network under the pointer, none over the hole, a gap or outside.
    void hoveredNetworkChanged(const std::optional<QString>& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(const std::optional<QString>& name);
    void placeAmount();
    // Where the unit under the figure is drawn.
    QRectF unitRect() const;
    // Whether the area lies in the ring's hole, where no arc reaches.
    bool insideHole(const QRect& area) const;

    const UserDefaults& defaults_;
    BreakdownDonutGeometry geometry_;
    std::vector<BreakdownNetwork> networks_;
    std::optional<QString> selectedId_;
    std::optional<QString> reported_;
    QString unit_;
    RollingFigure* amount_;
};

}  // namespace zembo

/*
 * Draws the breakdown ring as one stroked arc per network, with a RollingFigure child showing the
 * usage figure in the hole and the unit text painted under it. Arc angles come from breakdownArcs
 * and hovering from donutHitTest, both fed the same geometry_, so what is drawn and what is hit
 * agree. Setters compare with the stored state and repaint only what changed: the arcs, the unit's
 * strip, or nothing, since the figure repaints itself. Pointer movement goes through report, which
 * emits hoveredNetworkChanged only when the network differs from the last one emitted.
 */
#include "ui/breakdown/breakdown_donut.h"

#include "telemetry/model/formatting.h"
#include "ui/charts/chart_painting.h"
#include "ui/charts/rolling_figure.h"
#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <cmath>
#include <tuple>

namespace zembo {
namespace {

QFont amountFont() { return fonts::font(48, FontWeight::heavy, FontDesign::rounded); }
QFont unitFont() { return fonts::font(15, FontWeight::bold); }
// Widest frame the rolling figure gets; placeAmount caps a wider natural width at this.
constexpr double kAmountWidth = 112.0;

}  // namespace

BreakdownDonut::BreakdownDonut(const UserDefaults& defaults, QWidget* parent)
    : QWidget(parent),
      defaults_(defaults),
      amount_(new RollingFigure(
          this, amountFont(), [] { return theme::color(ThemeColor::label); }, 0.45)) {
    // Without tracking, mouseMoveEvent arrives only while a button is held, so hover reporting
    // depends on it.
    setMouseTracking(true);
    // Only the height is fixed, at 188 px by default; the width follows the layout and donutRect
    // centres the ring in it.
    setFixedHeight(static_cast<int>(geometry_.donutSize));
}

QRectF BreakdownDonut::donutRect() const {
    const double size = geometry_.donutSize;
    // Example: a 316 x 188 widget puts the 188 px square at x 64, y 0.
    return QRectF((width() - size) / 2.0, (height() - size) / 2.0, size, size);
}

QString BreakdownDonut::amountText() const { return amount_->text(); }

void BreakdownDonut::setNetworks(std::vector<BreakdownNetwork> networks) {
    if (networks == networks_) {
        return;
    }
    // The ring shows each network's share, tint and emphasis: a value that
    // leaves every arc where it was changes nothing drawn.
    const auto drawn = [this](const std::vector<BreakdownNetwork>& shown) {
        std::vector<std::tuple<QString, Color, double, double>> arcs;
        for (const BreakdownArc& arc : breakdownArcs(shown, geometry_)) {
            arcs.emplace_back(arc.network.name, arc.network.color, arc.startAngle, arc.endAngle);
        }
        return arcs;
    };
    // Both lists go through the same layout, so new values that keep every network's share and
    // order give equal tuples and skip the repaint.
    const bool arcsMove = drawn(networks) != drawn(networks_);
    // Stored even when nothing is repainted, so later hit tests use the new values.
    networks_ = std::move(networks);
    if (arcsMove) update();
}

void BreakdownDonut::setSelectedId(const std::optional<QString>& selectedId) {
    if (selectedId == selectedId_) {
        return;
    }
    selectedId_ = selectedId;
    update();
}

void BreakdownDonut::setDisplayedUsage(double gigabytes) {
    const FormattedQuantity q = formatByteQuantity(gigabytes, defaults_);
    // The figure draws its own roll; the donut draws the unit under it.
    if (q.unit != unit_) update(unitRect().toAlignedRect().adjusted(-2, -2, 2, 2));
    unit_ = q.unit;
    amount_->setText(q.amount, gigabytes);
    // The new text can change the figure's natural width, so its frame is centred again.
    placeAmount();
}

QRectF BreakdownDonut::unitRect() const {
    const QRectF ring = donutRect();
    const double amountHeight = QFontMetricsF(amountFont()).height();
    const double unitHeight = QFontMetricsF(unitFont()).height();
    // Stacks the figure, a 2 px gap and the unit, centres the stack on the ring's centre, and
    // returns the line below the figure; placeAmount uses the same stack for the figure's top.
    const double amountBottom = ring.center().y() - (amountHeight + 2.0 + unitHeight) / 2.0 + amountHeight + 2.0;
    return QRectF(ring.left(), amountBottom, ring.width(), unitHeight);
}

bool BreakdownDonut::insideHole(const QRect& area) const {
    // The ring's inner edge; a pixel more than one inside it holds no arc.
    const double inner = geometry_.donutSize / 2.0 - geometry_.lineWidth - 1.0;
    const QPointF centre = donutRect().center();
    const double left = area.left() - centre.x();
    // QRect's right and bottom are the last pixel inside it, so +1 gives the area's far edge.
    const double right = area.right() + 1 - centre.x();
    const double top = area.top() - centre.y();
    const double bottom = area.bottom() + 1 - centre.y();
    for (const double x : {left, right}) {
        for (const double y : {top, bottom}) {
            // The hole is a disc, so the area lies inside it exactly when all four corners do.
            if (std::hypot(x, y) > inner) return false;
        }
    }
    return true;
}

// The figure over its unit, 2 px apart, centred in the hole; the figure in
// a 112 px frame.
void BreakdownDonut::placeAmount() {
    const QRectF ring = donutRect();
    const double amountHeight = QFontMetricsF(amountFont()).height();
    const double stack = amountHeight + 2.0 + QFontMetricsF(unitFont()).height();
    const double top = ring.center().y() - stack / 2.0;
    // Capped at 112 px and centred on the ring, so a long figure spreads evenly to both sides.
    const double natural = std::min<double>(amount_->naturalWidth(), kAmountWidth);
    amount_->setGeometry(QRectF(ring.center().x() - natural / 2.0, top, natural, amountHeight).toRect());
}

void BreakdownDonut::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // donutRect depends on the widget's size, so the figure is placed again after every resize.
    placeAmount();
}

void BreakdownDonut::report(const std::optional<QString>& name) {
    // Mouse moves repeat the same result many times; only a change is emitted.
    if (name == reported_) {
        return;
    }
    reported_ = name;
    emit hoveredNetworkChanged(name);
}

void BreakdownDonut::mouseMoveEvent(QMouseEvent* event) {
    const QRectF ring = donutRect();
    if (!ring.contains(event->position())) {
        report(std::nullopt);
        return;
    }
    // The hit test works in the ring's own frame, so the point is shifted by the ring's top-left.
    report(donutHitTest(networks_, event->position() - ring.topLeft(), ring.size(), geometry_));
}

void BreakdownDonut::leaveEvent(QEvent* event) {
    report(std::nullopt);
    QWidget::leaveEvent(event);
}

void BreakdownDonut::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = currentColorScheme();
    const QRectF ring = donutRect();
    const double inset = geometry_.lineWidth / 2.0;
    // Stroking along a rect inset by half the line width keeps the band inside the frame; with the
    // defaults the centre line's radius is 85.5 px, matching centerRadius.
    const QRectF arcRect = ring.adjusted(inset, inset, -inset, -inset);
    // The figure rolls in the hole: its frames leave the ring alone.
    const std::vector<BreakdownArc> arcs =
        insideHole(event->rect()) ? std::vector<BreakdownArc>{} : breakdownArcs(networks_, geometry_);
    for (const BreakdownArc& arc : arcs) {
        // The layout's angles run clockwise on screen; Qt's run the other way.
        QPainterPath path;
        // Negating converts: the layout's 154° becomes Qt's -154°, and the negative sweep runs
        // clockwise as the layout's does.
        path.arcMoveTo(arcRect, -arc.startAngle);
        path.arcTo(arcRect, -arc.startAngle, -(arc.endAngle - arc.startAngle));
        const QColor color = isBreakdownNetworkEmphasised(arc.network, selectedId_)
                                 ? theme::color(arc.network.color, scheme)
                                 : chart_painting::faintFill(scheme);
        // Round caps reach half the line width past each end, which gapAngle allows for so that 6
        // px of gap stay visible.
        QPen pen(color, geometry_.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.strokePath(path, pen);
    }
    const QRectF unit = unitRect();
    // Drawn only when the dirty region touches the unit's padded strip, so repaints for the
    // figure's frames skip the text.
    if (event->region().intersects(unit.toAlignedRect().adjusted(-2, -2, 2, 2))) {
        fonts::drawFittedText(painter, unit, Qt::AlignHCenter | Qt::AlignVCenter, unit_, unitFont(),
                              theme::color(ThemeColor::secondaryLabel, scheme));
    }
}

}  // namespace zembo

#include "moc_breakdown_donut.cpp"

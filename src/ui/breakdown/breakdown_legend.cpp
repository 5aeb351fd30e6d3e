/*
 * Lays out one chip per network with FlowLayout and paints the chips itself, so chipRects is
 * recomputed from the current width for every paint, hit test and size query. Hover is tracked by
 * chip index in pointerChip_; leaving and entering chips update selectedId_ locally and emit
 * hoveredNetworkChanged, and when the panel passes the same value back through setSelectedId it
 * returns early. setNetworks relayouts only when a name, symbol or colour changes.
 */
#include "ui/breakdown/breakdown_legend.h"

#include "ui/breakdown/breakdown_panel_model.h"
#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace zembo {
namespace {

QFont nameFont() { return fonts::font(13, FontWeight::bold); }
constexpr double kDot = 10.0;
constexpr double kSymbol = 12.0;
constexpr double kGap = 6.0;
constexpr double kPadding = 4.0;

}  // namespace

BreakdownLegend::BreakdownLegend(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Static and independent of width: dot, gap, symbol box, gap, then the name rounded up to whole
// pixels; the height is the tallest of the three plus 4 px above and below.
QSizeF BreakdownLegend::chipSize(const BreakdownNetwork& network) {
    const QFontMetricsF metrics(nameFont());
    const double content = std::max({kDot, symbols::boxSize(kSymbol).height(), metrics.height()});
    return {kDot + kGap + symbols::boxSize(kSymbol).width() + kGap + std::ceil(metrics.horizontalAdvance(network.name)),
            content + 2.0 * kPadding};
}

std::vector<QSizeF> BreakdownLegend::childSizes() const {
    std::vector<QSizeF> sizes;
    for (const BreakdownNetwork& n : networks_) {
        sizes.push_back(chipSize(n));
    }
    return sizes;
}

std::vector<QRectF> BreakdownLegend::chipRects() const {
    const std::vector<QSizeF> sizes = childSizes();
    // Centres the block of rows as a whole; where each row sits inside it is left to
    // placeSubviews.
    const QSizeF block = kFlow.sizeThatFits(static_cast<double>(width()), sizes);
    const QRectF bounds((width() - block.width()) / 2.0, 0, block.width(), block.height());
    const std::vector<QPointF> origins = kFlow.placeSubviews(bounds, sizes);
    std::vector<QRectF> rects;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Index i pairs each origin with the same chip's size, keeping list order.
        rects.emplace_back(origins[i], sizes[i]);
    }
    return rects;
}

int BreakdownLegend::heightForWidth(int width) const {
    // Rounded up so a fractional height never cuts off the last row.
    return static_cast<int>(std::ceil(kFlow.sizeThatFits(static_cast<double>(width), childSizes()).height()));
}

QSize BreakdownLegend::sizeHint() const {
    const QSizeF block = kFlow.sizeThatFits(std::nullopt, childSizes());
    // Width from the chips laid out with no width given; height from wrapping at the current
    // width, or at 316 px when the widget is narrower.
    return {static_cast<int>(std::ceil(block.width())), heightForWidth(std::max(width(), 316))};
}

void BreakdownLegend::setNetworks(std::vector<BreakdownNetwork> networks) {
    if (networks == networks_) {
        return;
    }
    // A chip shows a network's name, symbol and tint, not its usage: new
    // figures for the same networks change nothing drawn.
    const auto shown = [](const BreakdownNetwork& n) { return std::tie(n.name, n.symbol, n.color); };
    // The four-iterator std::equal also counts a change in length as different.
    const bool same =
        std::equal(networks.begin(), networks.end(), networks_.begin(), networks_.end(),
                   [&shown](const BreakdownNetwork& a, const BreakdownNetwork& b) { return shown(a) == shown(b); });
    networks_ = std::move(networks);
    if (same) return;
    // Chip indexes may now point at other networks, so the pointer's chip is forgotten without
    // emitting a leave.
    pointerChip_.reset();
    // Names change chip widths, so the parent layout must ask heightForWidth again.
    updateGeometry();
    update();
}

void BreakdownLegend::setSelectedId(const std::optional<QString>& selectedId) {
    if (selectedId == selectedId_) {
        return;
    }
    selectedId_ = selectedId;
    update();
}

std::optional<int> BreakdownLegend::chipAt(QPointF point) const {
    const std::vector<QRectF> rects = chipRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // A point in a chip's rounded corner misses it; the first chip containing the point wins.
        if (drawing::roundedRect(rects[i], 8).contains(point)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

void BreakdownLegend::pointerOver(std::optional<int> chip) {
    if (chip == pointerChip_) {
        return;
    }
    // The leave of the old chip, then the enter of the new one.
    if (pointerChip_ && *pointerChip_ < static_cast<int>(networks_.size())) {
        const auto next = hoverAfterLeavingChip(selectedId_, networks_[static_cast<std::size_t>(*pointerChip_)].name);
        // The leave is emitted only when it changes the hover.
        if (next != selectedId_) {
            selectedId_ = next;
            emit hoveredNetworkChanged(next);
        }
    }
    pointerChip_ = chip;
    if (chip) {
        // Entering always emits, even when this name was already the hover, as when the donut set
        // it.
        selectedId_ = networks_[static_cast<std::size_t>(*chip)].name;
        emit hoveredNetworkChanged(selectedId_);
    }
    // Repainted in every case, since selectedId_ may have changed here without a setSelectedId
    // call.
    update();
}

void BreakdownLegend::mouseMoveEvent(QMouseEvent* event) { pointerOver(chipAt(event->position())); }

void BreakdownLegend::leaveEvent(QEvent* event) {
    pointerOver(std::nullopt);
    QWidget::leaveEvent(event);
}

void BreakdownLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = currentColorScheme();
    const std::vector<QRectF> rects = chipRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // Indexes networks_ by rect, relying on one rect per network.
        const BreakdownNetwork& n = networks_[i];
        const bool active = isLegendChipActive(n.name, selectedId_);
        const QRectF r = rects[i];
        const double cy = r.center().y();
        // Inactive chips fade: the dot to 38% of its colour, the symbol and name to 42% of the
        // secondary label colour.
        const QColor dot = theme::withOpacity(theme::color(n.color, scheme), active ? 1.0 : 0.38);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(r.left(), cy - kDot / 2.0, kDot, kDot));
        const QColor ink = active ? theme::color(ThemeColor::label, scheme)
                                  : theme::withOpacity(theme::color(ThemeColor::secondaryLabel, scheme), 0.42);
        const double symbolLeft = r.left() + kDot + kGap;
        const QSizeF box = symbols::boxSize(kSymbol);
        // The symbol box has a fixed size, so the name starts at the same offset whatever the
        // symbol.
        symbols::draw(painter, QPointF(symbolLeft + box.width() / 2.0, cy), n.symbol, kSymbol, FontWeight::bold, ink);
        const double nameLeft = symbolLeft + box.width() + kGap;
        // The name takes the rest of the chip's width as fitted text.
        fonts::drawFittedText(painter, QRectF(nameLeft, r.top(), r.right() - nameLeft + 1.0, r.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, n.name, nameFont(), ink);
    }
}

}  // namespace zembo

#include "moc_breakdown_legend.cpp"

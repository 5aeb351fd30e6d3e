#include "ui/charts/history_header.h"

#include "ui/charts/rolling_figure.h"
#include "ui/kit/fonts.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace zembo {
namespace {

QFont amountFont() { return fonts::font(58, FontWeight::heavy, FontDesign::rounded); }
QFont unitFont() { return fonts::font(18, FontWeight::bold); }
QFont captionFont() { return fonts::font(12, FontWeight::medium); }

constexpr double kAmountMinimumScale = 0.42;
constexpr double kUnitMinimumScale = 0.65;
constexpr double kCaptionMinimumScale = 0.62;
constexpr double kColumnSpacing = 8.0;

// The row aligns on the last text baseline: the caption's baseline is the
// figure's, the unit sits 3 px above the caption, 9 px of room below it.
struct Geometry {
    double baseline;
    double unitTop;
    double captionTop;
    double height;
};

Geometry measuredGeometry() {
    const QFontMetricsF amount(amountFont());
    const QFontMetricsF unit(unitFont());
    const QFontMetricsF caption(captionFont());
    double baseline = amount.ascent();
    double captionTop = baseline - caption.ascent();
    double unitTop = captionTop - 3.0 - unit.height();
    const double shift = unitTop < 0 ? -unitTop : 0.0;
    baseline += shift;
    captionTop += shift;
    unitTop += shift;
    const double height = std::max(baseline + amount.descent(), baseline + caption.descent() + 9.0);
    return {baseline, unitTop, captionTop, height};
}

// The fonts never change: the rows are measured once, not at each paint.
const Geometry& geometry() {
    static const Geometry measured = measuredGeometry();
    return measured;
}

}  // namespace

HistoryHeader::HistoryHeader(QWidget* owner)
    : owner_(owner),
      amount_(new RollingFigure(
          owner, amountFont(), [] { return theme::color(ThemeColor::label); }, kAmountMinimumScale)) {}

void HistoryHeader::setTexts(const QString& amount, double value, const QString& unit, const QString& caption) {
    unit_ = unit;
    caption_ = caption;
    amount_->setText(amount, value);
    place(area_);
}

double HistoryHeader::height() { return geometry().height; }

void HistoryHeader::place(const QRectF& area) {
    area_ = area;
    const Geometry& g = geometry();
    const QFontMetricsF metrics(amountFont());
    // The figure keeps its room first, but leaves the unit and caption the
    // width they need at their smallest (the figure itself may shrink to
    // 0.42 for that), so neither is cut while the figure could give way.
    // The figure's box is whole pixels: rounded down, the column keeps all
    // it was promised.
    const double columnMinimum =
        std::max(fonts::minimumFitWidth(unit_, unitFont(), kUnitMinimumScale, fonts::Tightening::allowed),
                 fonts::minimumFitWidth(caption_, captionFont(), kCaptionMinimumScale, fonts::Tightening::allowed));
    const double natural = amount_->naturalWidth();
    const double w =
        std::floor(std::min({natural, area.width(),
                             std::max(natural * kAmountMinimumScale, area.width() - kColumnSpacing - columnMinimum)}));
    amount_->setGeometry(QRectF(area.left(), area.top() + std::round(g.baseline - metrics.ascent()), std::max(0.0, w),
                                std::ceil(metrics.height()))
                             .toRect());
    const double room = std::max(0.0, area_.right() - columnLeft());
    unitFit_ = fonts::fitText(unit_, unitFont(), room, kUnitMinimumScale, fonts::Tightening::allowed);
    captionFit_ = fonts::fitText(caption_, captionFont(), room, kCaptionMinimumScale, fonts::Tightening::allowed);
}

double HistoryHeader::columnLeft() const {
    const double amountWidth = amount_->widget() ? amount_->widget()->width() : 0.0;
    return area_.left() + amountWidth + kColumnSpacing;
}

void HistoryHeader::paint(QPainter& painter) const {
    const Geometry& g = geometry();
    const double left = columnLeft();
    const double room = std::max(0.0, area_.right() - left);
    const QColor secondary = theme::color(ThemeColor::secondaryLabel);
    fonts::drawFittedText(painter, QRectF(left, area_.top() + g.unitTop, room, QFontMetricsF(unitFont()).height()),
                          Qt::AlignLeft | Qt::AlignVCenter, unitFit_, unitFont(), secondary);
    fonts::drawFittedText(painter,
                          QRectF(left, area_.top() + g.captionTop, room, QFontMetricsF(captionFont()).height()),
                          Qt::AlignLeft | Qt::AlignVCenter, captionFit_, captionFont(), secondary);
}

QRect HistoryHeader::textArea() const {
    const double left = columnLeft();
    const QRectF column(left, area_.top(), std::max(0.0, area_.right() - left), height());
    return column.toAlignedRect().adjusted(-2, -2, 2, 2);
}

RollingNumberText* HistoryHeader::amountText() const { return amount_->widget(); }

}  // namespace zembo

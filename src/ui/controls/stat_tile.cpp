#include "ui/controls/stat_tile.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace zembo {

namespace stat_tile {

ViewColor background(ColorScheme scheme) { return byScheme(scheme, ViewColor::white(0.09), ViewColor::black(0.04)); }

double figureWidth(double tileWidth) {
    // Padding, the two gaps around the flexible spacer and the symbol.
    return std::max(0.0, tileWidth - 2 * kPadding - 2 * kSpacing - kSymbolSize);
}

}  // namespace stat_tile

namespace {

QFont figureFont() { return fonts::font(stat_tile::kFigureSize, FontWeight::bold); }
QFont captionFont() { return fonts::font(stat_tile::kCaptionSize, FontWeight::semibold); }

}  // namespace

StatTile::StatTile(QString title, QString value, QString symbol, Color tint, std::optional<double> transitionValue,
                   QWidget* parent)
    : QWidget(parent), title_(std::move(title)), value_(std::move(value)), symbol_(std::move(symbol)), tint_(tint) {
    setFixedHeight(static_cast<int>(stat_tile::kHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setValue(value_, transitionValue);
}

void StatTile::setValue(const QString& value, std::optional<double> transitionValue) {
    // The tile draws the figure itself only while no rolling one does; a
    // rolling figure draws its own changes.
    const bool drewFigure = !rolling_;
    const bool changed = value != value_;
    value_ = value;
    if (transitionValue) {
        if (!rolling_) {
            rolling_ = new RollingNumberText(value_, *transitionValue, figureFont(), theme::color(ThemeColor::label),
                                             stat_tile::kMinimumScale, this);
            rolling_->show();
        } else {
            rolling_->setText(value_, *transitionValue);
        }
        placeFigure();
    } else if (rolling_) {
        delete rolling_;
        rolling_ = nullptr;
    }
    if (drewFigure != !rolling_ || (!rolling_ && changed)) update();
}

QSize StatTile::sizeHint() const { return {150, static_cast<int>(stat_tile::kHeight)}; }
QSize StatTile::minimumSizeHint() const {
    return {static_cast<int>(2 * stat_tile::kPadding + stat_tile::kSymbolSize), static_cast<int>(stat_tile::kHeight)};
}

QRectF StatTile::figureRect() const {
    const double figureHeight = QFontMetricsF(figureFont()).height();
    const double stack = figureHeight + stat_tile::kTextSpacing + QFontMetricsF(captionFont()).height();
    return {stat_tile::kPadding, (height() - stack) / 2.0, stat_tile::figureWidth(width()), figureHeight};
}

QRectF StatTile::symbolRect() const {
    const double size = stat_tile::kSymbolSize;
    return {width() - stat_tile::kPadding - size, (height() - size) / 2.0, size, size};
}

void StatTile::placeFigure() {
    if (!rolling_) return;
    rolling_->setGeometry(figureRect().toAlignedRect());
}

void StatTile::resizeEvent(QResizeEvent*) { placeFigure(); }

void StatTile::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ColorScheme scheme = currentColorScheme();
    const QColor fill = theme::color(stat_tile::background(scheme), scheme);
    // A frame of the rolling figure repaints only within the tile, away
    // from its corners: a plain rectangle there, and nothing to cut.
    const QRectF band = drawing::solidBandHolding(QRectF(rect()), stat_tile::kCornerRadius, event->region());
    if (!band.isEmpty()) {
        painter.fillRect(band, fill);
    } else {
        const QPainterPath card = drawing::roundedRect(QRectF(rect()), stat_tile::kCornerRadius);
        painter.setClipPath(card);
        drawing::fillPath(painter, card, fill);
    }

    const QRectF figure = figureRect();
    if (rolling_) {
        rolling_->setForegroundColor(theme::color(ThemeColor::label, scheme));
    } else {
        fonts::drawFittedText(painter, figure, Qt::AlignLeft | Qt::AlignVCenter, value_, figureFont(),
                              theme::color(ThemeColor::label, scheme), stat_tile::kMinimumScale);
    }
    // The caption is not limited by the tile: it runs on, cut only by the
    // corners. It and the symbol stand still while the figure rolls above
    // them: they are drawn only where the tile is painted.
    const QFontMetricsF caption(captionFont());
    const double captionTop = figure.bottom() + stat_tile::kTextSpacing;
    const QRect captionArea = QRectF(0, captionTop, width(), caption.height()).toAlignedRect().adjusted(0, -2, 0, 2);
    if (event->region().intersects(captionArea)) {
        painter.setPen(theme::color(ThemeColor::secondaryLabel, scheme));
        fonts::drawShapedLine(painter, QPointF(stat_tile::kPadding, captionTop + caption.ascent()), title_,
                              captionFont());
    }
    if (event->region().intersects(symbolRect().toAlignedRect().adjusted(-1, -1, 1, 1))) {
        symbols::draw(painter, symbolRect(), symbol_, stat_tile::kSymbolSize, FontWeight::semibold,
                      theme::color(tint_, scheme));
    }
}

}  // namespace zembo

#include "moc_stat_tile.cpp"

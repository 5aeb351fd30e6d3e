/*
 * Draws the empty-state placeholder. Each paint measures the title, the wrapped message and the
 * button title at the current width, asks empty_state::layout for the frames, then paints the
 * illustration, the fitted title and the centred message lines. The button is a real child
 * KitButton with its own painter closure; placeButton sizes and moves it from the same layout at
 * construction and on each resize, so the drawn content and the clickable button share one set of
 * frames. Nothing is cached: every layout query measures again.
 */
#include "ui/controls/zembo_empty_state.h"

#include "ui/controls/empty_state_model.h"
#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace zembo {

namespace empty_state {

// The grid is stroked into an offscreen layer at the painter's pixel ratio so the mask below fades
// only the grid and not what already lies under rect; inside the layer, coordinates start at (0,
// 0).
void paintGrid(QPainter& painter, const QRectF& rect, ColorScheme scheme) {
    const double ratio = drawing::devicePixelRatio(painter);
    QImage layer = drawing::layerImage(rect.size(), ratio);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        const GridLines lines = gridLines(rect.size());
        QPainterPath vertical;
        for (const double x : lines.xs) {
            vertical.moveTo(x, 0);
            vertical.lineTo(x, rect.height());
        }
        QPainterPath horizontal;
        for (const double y : lines.ys) {
            horizontal.moveTo(0, y);
            horizontal.lineTo(rect.width(), y);
        }
        const QPen pen(theme::color(colors(scheme).gridLine, scheme), kGridLineWidth);
        p.strokePath(vertical, pen);
        p.strokePath(horizontal, pen);
        // The radial mask: the grid fades out towards the edges.
        const QPointF centre(rect.width() / 2.0, rect.height() / 2.0);
        // The gradient's radius is kGridMaskEnd around the layer centre, so each stop sits at r /
        // kGridMaskEnd, within 0 to 1, with gridMaskOpacity giving the alpha there; past the last
        // stop the gradient keeps that stop's value.
        QRadialGradient mask(centre, kGridMaskEnd);
        for (const double r : {0.0, kGridMaskStart, (kGridMaskStart + kGridMaskEnd) / 2.0, kGridMaskEnd}) {
            mask.setColorAt(r / kGridMaskEnd, QColor::fromRgbF(0, 0, 0, static_cast<float>(gridMaskOpacity(r))));
        }
        // DestinationIn keeps the grid scaled by the mask's alpha alone, so the mask's black
        // colour never shows.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(QRectF(QPointF(0, 0), rect.size()), mask);
    }
    // The inner painter's scope has closed, so the layer is finished before it is drawn at rect's
    // top-left.
    painter.drawImage(rect.topLeft(), layer);
}

// The tile is painted upright into a layer the size of frame, then the outer painter rotates about
// the frame's centre to draw the shadow and the layer.
void paintTile(QPainter& painter, const QRectF& frame, double rotationDegrees, const QString& symbol,
               const QColor& accent, ColorScheme scheme) {
    const Colors palette = colors(scheme);
    const double ratio = drawing::devicePixelRatio(painter);
    // The card and its symbol as one layer, so the shadow falls from both.
    QImage layer = drawing::layerImage(frame.size(), ratio);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card(QPointF(0, 0), frame.size());
        const QPainterPath shape = drawing::roundedRect(card, kTileCornerRadius);
        drawing::fillPath(p, shape, theme::color(palette.tileFill, scheme));
        drawing::strokePath(p, shape, theme::color(palette.tileBorder, scheme), 1.0);
        symbols::draw(p, card.center(), symbol, kTileSymbolSize, FontWeight::bold, accent);
    }
    painter.save();
    painter.translate(frame.center());
    painter.rotate(rotationDegrees);
    // Puts the layer's centre on the rotated origin, the frame's centre; a 40 by 40 frame gives
    // (-20, -20).
    const QPointF origin(-frame.width() / 2.0, -frame.height() / 2.0);
    // Drawn after the rotation, so the shadow's downward offset turns with the tile.
    drawing::drawShadow(painter, layer, origin, theme::color(palette.tileShadow, scheme), kTileShadowBlur,
                        QPointF(0, kTileShadowOffsetY));
    // Smooths the rotated layer's edges; restore drops this hint with the rotation.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(origin, layer);
    painter.restore();
}

void paintIllustration(QPainter& painter, const QRectF& rect, const QStringList& symbolNames, const Color& accent,
                       ColorScheme scheme) {
    paintGrid(painter, rect, scheme);
    const QColor base = theme::color(accent, scheme);
    // Grid first so the tiles cover it; tiles() gives frames relative to the illustration, shifted
    // here into rect, and tile.position picks each tile's symbol.
    for (const Tile& tile : tiles(symbolNames.size())) {
        paintTile(painter, tile.frame.translated(rect.topLeft()), tile.rotationDegrees, symbolNames[tile.position],
                  theme::withOpacity(base, tile.accentOpacity), scheme);
    }
}

}  // namespace empty_state

namespace {

// The fonts are made anew on each call; measure and paint use the same functions, so the measured
// sizes match the drawn text.
QFont titleFont() { return fonts::font(17, FontWeight::bold, FontDesign::rounded); }
QFont messageFont() { return fonts::font(11, FontWeight::medium); }
QFont buttonFont() { return fonts::font(11, FontWeight::semibold); }

}  // namespace

// The sizes empty_state::layout needs, measured at the widget's current width.
struct ZemboEmptyState::Measured {
    double titleHeight;
    QStringList messageLines;
    QSizeF messageSize;
    double buttonTitleWidth;
};

ZemboEmptyState::ZemboEmptyState(QString title, QString message, QString buttonTitle, Color accent,
                                 QStringList symbolNames, std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      message_(std::move(message)),
      buttonTitle_(std::move(buttonTitle)),
      accent_(accent),
      symbols_(std::move(symbolNames)),
      action_(std::move(action)),
      button_(new KitButton(this)) {
    // Expanding both ways so the placeholder takes all the space the parent gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Read as one element: title, message and button.
    setAccessibleName(title_);
    setAccessibleDescription(message_);
    button_->setText(buttonTitle_);
    button_->setAccessibleName(buttonTitle_);
    // The scheme is read at each paint, so a scheme change shows on the next repaint; the
    // half-pixel inset puts the centred 1-pixel border inside the button instead of half outside
    // its edge.
    button_->setPainter([this](QPainter& p, const KitButton& button) {
        const ColorScheme scheme = currentColorScheme();
        const empty_state::Colors palette = empty_state::colors(scheme);
        const QRectF frame = QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = drawing::roundedRect(frame, empty_state::kButtonCornerRadius);
        drawing::fillPath(p, shape, theme::color(palette.buttonFill, scheme));
        drawing::strokePath(p, shape, theme::color(palette.buttonBorder, scheme), 1.0);
        fonts::drawFittedText(
            p, QRectF(button.rect()).adjusted(empty_state::kButtonPadding, 0, -empty_state::kButtonPadding, 0),
            Qt::AlignCenter, buttonTitle_, buttonFont(), theme::color(ThemeColor::label));
    });
    connect(button_, &QAbstractButton::clicked, this, [this] {
        // With no action the click does nothing.
        if (action_) action_();
    });
    // Places the button at the construction size; resizeEvent repeats this for every later size.
    placeButton();
}

ZemboEmptyState::Measured ZemboEmptyState::measure() const {
    Measured m;
    m.titleHeight = QFontMetricsF(titleFont()).height();
    // The wrap width is the width less padding on both sides, but at least 1, so a zero or tiny
    // width still wraps to a positive width.
    const double messageWidth = std::max(1.0, width() - 2.0 * empty_state::kMessagePadding);
    m.messageLines = fonts::wrappedLines(message_, messageFont(), messageWidth, empty_state::kMessageLines);
    const QFontMetricsF metrics(messageFont());
    double widest = 0.0;
    for (const QString& line : m.messageLines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // Width is the widest line, capped at the wrap width; height is lines times line spacing, e.g.
    // 3 lines at 14 give 42.
    m.messageSize = QSizeF(std::min(widest, messageWidth), m.messageLines.size() * metrics.lineSpacing());
    // Rounded up so the title never gets a fraction of a pixel less than it needs.
    m.buttonTitleWidth = std::ceil(QFontMetricsF(buttonFont()).horizontalAdvance(buttonTitle_));
    return m;
}

QSize ZemboEmptyState::sizeHint() const { return {320, 240}; }
QSize ZemboEmptyState::minimumSizeHint() const { return {160, 200}; }

QRectF ZemboEmptyState::buttonRect() const { return QRectF(button_->geometry()); }

// Recomputes measure and layout, the same frames paintEvent uses.
QRectF ZemboEmptyState::illustrationRect() const {
    const Measured m = measure();
    return empty_state::layout(QRectF(rect()), m.titleHeight, m.messageSize, m.buttonTitleWidth).illustration;
}

void ZemboEmptyState::placeButton() {
    const Measured m = measure();
    const empty_state::Layout frames =
        empty_state::layout(QRectF(rect()), m.titleHeight, m.messageSize, m.buttonTitleWidth);
    // Widget geometry is whole pixels: the width rounds up so the title fits, and the position
    // rounds to the nearest pixel.
    button_->setFixedHint(
        QSize(static_cast<int>(std::ceil(frames.button.width())), static_cast<int>(empty_state::kButtonHeight)));
    button_->move(static_cast<int>(std::lround(frames.button.left())),
                  static_cast<int>(std::lround(frames.button.top())));
}

void ZemboEmptyState::resizeEvent(QResizeEvent*) { placeButton(); }

void ZemboEmptyState::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ColorScheme scheme = currentColorScheme();
    const Measured m = measure();
    const empty_state::Layout frames =
        empty_state::layout(QRectF(rect()), m.titleHeight, m.messageSize, m.buttonTitleWidth);
    empty_state::paintIllustration(painter, frames.illustration, symbols_, accent_, scheme);
    fonts::drawFittedText(painter, frames.title, Qt::AlignCenter, title_, titleFont(),
                          theme::color(ThemeColor::label, scheme), empty_state::kTitleMinimumScale);
    const QFontMetricsF metrics(messageFont());
    painter.setFont(messageFont());
    painter.setPen(theme::color(ThemeColor::secondaryLabel, scheme));
    // Each line is centred on the message frame's centre and set on its baseline, y plus ascent; a
    // 100-wide line with centre x 160 starts at 110.
    double y = frames.message.top();
    for (const QString& line : m.messageLines) {
        const double lineWidth = metrics.horizontalAdvance(line);
        painter.drawText(QPointF(frames.message.center().x() - lineWidth / 2.0, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
}

}  // namespace zembo

#include "moc_zembo_empty_state.cpp"

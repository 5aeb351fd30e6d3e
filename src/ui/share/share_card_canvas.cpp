/*
 * Draws one share card onto an image. The constructor sizes the image to the card times the device
 * pixel ratio, opens a painter scaled from the 1031 x 819 design space and paints the backdrop.
 * The draw methods then add texts, the icon, the headline and the tiles, and finish() ends the
 * painter and returns the image. Every draw method takes y-up design rectangles and turns them
 * with flipped() before painting, so callers never work in the painter's y-down space.
 */
#include "ui/share/share_card_canvas.h"

#include "ui/kit/drawing.h"
#include "ui/kit/symbols.h"
#include "ui/share/share_card_layout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>

namespace zembo {

using namespace share_card;

namespace {

QFont dateFont() { return ShareCardCanvas::font(22, FontWeight::semibold); }

// Builds the MeasureAt that the layout functions call at each trial size. It keeps its own copy of
// the text and weight, makes a fresh card font for each call, and returns the advance width and
// the font's line height.
MeasureAt measureWith(const QString& text, FontWeight weight) {
    return [text, weight](double size) {
        const QFontMetricsF metrics(ShareCardCanvas::font(size, weight));
        return QSizeF(metrics.horizontalAdvance(text), metrics.height());
    };
}

}  // namespace

QIcon shareCardApplicationIcon() {
    const QIcon window = QGuiApplication::windowIcon();
    return window.isNull() ? QIcon(QStringLiteral(":/zembo/share/app.zembo.Zembo.svg")) : window;
}

QFont ShareCardCanvas::font(double size, FontWeight weight) { return fonts::shareCardFont(size, weight); }

// With a device pixel ratio of 2 the image is 1440 x 1144 pixels. Setting the ratio on the image
// lets the painter work in 720 x 572 logical units, and the scale of about 0.698 on each axis maps
// the design space onto those units.
ShareCardCanvas::ShareCardCanvas(const ShareCardOptions& options)
    : options_(options),
      image_(static_cast<int>(std::lround(kCardWidth * options.devicePixelRatio)),
             static_cast<int>(std::lround(kCardHeight * options.devicePixelRatio)),
             QImage::Format_ARGB32_Premultiplied) {
    image_.setDevicePixelRatio(options.devicePixelRatio);
    image_.fill(Qt::transparent);
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter_->scale(kScaleX, kScaleY);
    drawBackdrop(options.backdropPath);
}

ShareCardCanvas::~ShareCardCanvas() = default;

void ShareCardCanvas::drawBackdrop(const QString& path) {
    const QRectF whole(0, 0, kDesignWidth, kDesignHeight);
    // Stretched to the card in both directions, never cropped.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (renderer.isValid()) {
            renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
            renderer.render(painter_.get(), whole);
            return;
        }
    } else if (const QImage picture(path); !picture.isNull()) {
        painter_->drawImage(whole, picture);
        return;
    }
    painter_->fillRect(whole, kBackdropFallback);
}

void ShareCardCanvas::drawText(const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                               Qt::Alignment alignment, double minimumScale, fonts::Tightening tightening) {
    // The clip is set between save() and restore(), so it ends with this text and never cuts later
    // drawing. Any vertical alignment the caller passes is dropped for AlignTop, which puts the
    // first line at the rectangle's top edge.
    const QRectF box = flipped(rect);
    painter_->save();
    painter_->setClipRect(box);
    fonts::drawFittedText(*painter_, box, static_cast<int>((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop), text,
                          font, color, minimumScale, tightening);
    painter_->restore();
}

void ShareCardCanvas::drawTitleLine(const QString& title, double titleWidth, double bulletLeft, Date date) {
    constexpr double kLeft = 38;
    constexpr double kRight = 774;
    constexpr double kDateGap = 32;  // from the bullet's left edge to the date's
    // The title box spans design y 731 to 773, which flipped() turns into painter y 46 to 88, near
    // the card's top. The bullet and date boxes, 737 to 769, sit inside that band.
    drawText({kLeft, 731, titleWidth, 42}, title, font(31, FontWeight::bold), palette_.ink, Qt::AlignLeft,
             share_card::kTitleMinimumScale);
    drawText({bulletLeft, 737, 18, 32}, QStringLiteral("\u2022"), font(22, FontWeight::heavy), palette_.secondaryInk);
    // Example: with bulletLeft 500 the date starts at 532 and gets 242 points up to the right
    // limit of 774.
    const double dateLeft = bulletLeft + kDateGap;
    drawText({dateLeft, 737, kRight - dateLeft, 32}, dateText(date), dateFont(), palette_.secondaryInk, Qt::AlignLeft,
             share_card::kDateMinimumScale, fonts::Tightening::allowed);
}

QString ShareCardCanvas::dateText(Date date) const { return share_card::dateText(date, options_.timeZone); }

fonts::FittedText ShareCardCanvas::dateLineFit(const QString& text, double width) {
    return fonts::fitText(text, dateFont(), width, share_card::kDateMinimumScale, fonts::Tightening::allowed);
}

void ShareCardCanvas::drawIcon(const QRectF& rect) {
    const QIcon& icon = options_.appIcon;
    if (icon.isNull()) {
        return;
    }
    const QRectF box = flipped(rect);
    // The pixmap is asked for at device size so the icon is not upscaled. For the 121-point icon
    // square at a ratio of 2 this is 121 x 720/1031 x 2, about 169.001, rounded up to 170 pixels.
    const double pixels = box.width() * kScaleX * image_.devicePixelRatio();
    const QPixmap pixmap = icon.pixmap(QSize(static_cast<int>(std::ceil(pixels)), static_cast<int>(std::ceil(pixels))));
    if (!pixmap.isNull()) {
        painter_->drawPixmap(box, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }
}

void ShareCardCanvas::drawHeadline(const QRectF& rect, const QString& value, const QString& unit, const QColor& color) {
    const QFont unitFont = font(kHeadlineUnitSize, FontWeight::heavy);
    const HeadlineLayout layout =
        headlineLayout(rect, measureWith(value, FontWeight::heavy), QFontMetricsF(unitFont).horizontalAdvance(unit));
    drawText(layout.valueRect, value, font(layout.valueSize, FontWeight::heavy), color);
    drawText(layout.unitRect, unit, unitFont, color);
}

void ShareCardCanvas::drawTile(const QRectF& rect, const QString& title, const QString& value, const QString& unit,
                               const QString& symbol, const QColor& color) {
    const QPainterPath tile = drawing::roundedRect(flipped(rect), 16);
    drawing::fillPath(*painter_, tile, palette_.tileFill);
    drawing::strokePath(*painter_, tile, palette_.tileStroke, 1);

    const QFont unitFont = font(kTileUnitSize, FontWeight::heavy);
    const TileLayout layout =
        tileLayout(rect, measureWith(value, FontWeight::heavy), QFontMetricsF(unitFont).horizontalAdvance(unit));
    drawText(layout.titleRect, title, font(kTileTitleSize, FontWeight::bold), color);
    drawText(layout.valueRect, value, font(layout.valueSize, FontWeight::heavy), color);
    drawText(layout.unitRect, unit, unitFont, color);

    painter_->setPen(Qt::NoPen);
    painter_->setBrush(palette_.badgeFill);
    painter_->drawEllipse(flipped(layout.badgeRect));
    symbols::draw(*painter_, flipped(layout.symbolRect), symbol, layout.symbolRect.width(), FontWeight::bold, color);
}

QImage ShareCardCanvas::finish() {
    // Ending the painter before the copy leaves the image finished. After this painter_ is null,
    // so no draw method may be called on this canvas again.
    painter_.reset();
    return image_;
}

}  // namespace zembo

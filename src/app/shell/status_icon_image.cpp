/*
 * Draws the tray icon's picture for a status. statusIconLayout decides, from the slot and the
 * label's width, whether the figure fits beside the symbol. makeStatusFigure builds a
 * RollingNumberLine for that room. statusIconImage paints the symbol and the figure into a
 * transparent image at the device pixel ratio. Both the width measurement and the figure use
 * figureFont, so the measured size matches what is drawn.
 */
#include "app/shell/status_icon_image.h"

#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_line.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QGuiApplication>
#include <QPainter>

namespace zembo {

namespace {

QFont figureFont(double pixelSize) { return fonts::font(pixelSize, FontWeight::medium); }

}  // namespace

StatusIconLayout statusIconLayout(const TrayStatus& status, QSize slot) {
    // The layout calls this with each pixel size it tries, so it can settle on one at which the
    // label fits.
    return statusIconLayout(QSizeF(slot), [&status](double pixelSize) {
        return fonts::equalDigitsWidth(status.label, figureFont(pixelSize));
    });
}

std::unique_ptr<RollingNumberLine> makeStatusFigure(const TrayStatus& status, QSize slot, const QColor& tint) {
    const StatusIconLayout layout = statusIconLayout(QSizeF(slot));
    // When there is no room for a figure, the caller gets null and draws the symbol alone.
    if (!layout.labelRect) return nullptr;
    return std::make_unique<RollingNumberLine>(status.label, status.transitionValue, figureFont(layout.labelFontSize),
                                               tint, layout.labelMinimumScale);
}

QImage statusIconImage(const TrayStatus& status, QSize slot, double devicePixelRatio, const QColor& tint,
                       RollingNumberLine* figure) {
    QImage image(slot * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    const StatusIconLayout layout = statusIconLayout(status, slot);
    // A zero symbol size leaves the image transparent, though it still has its size and ratio.
    if (layout.symbolSize <= 0) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    symbols::draw(painter, layout.symbolRect, status.symbol, layout.symbolSize, FontWeight::semibold, tint);
    if (layout.labelRect) {
        std::unique_ptr<RollingNumberLine> atRest;
        // Without a caller's figure, one at rest is made here and owned by atRest until return.
        if (!figure) {
            atRest = makeStatusFigure(status, slot, tint);
            figure = atRest.get();
        }
        // At whole pixels of the icon, in its own box.
        const QRect box(layout.labelRect->topLeft().toPoint(), layout.labelRect->size().toSize());
        // The rectangle is rounded to whole pixels. For example, (22.4, 3.6) sized 30.7 by 14.2
        // becomes (22, 4) sized 31 by 14. The figure then paints from 0,0 in its own box.
        painter.translate(box.topLeft());
        figure->paint(painter, box.size(), QRect(QPoint(0, 0), box.size()));
    }
    return image;
}

QColor trayTint() {
    // Uses the system scheme with the application palette, not the program's own appearance
    // setting.
    return theme::color(ThemeColor::label, Appearance::schemeFor(QStringLiteral("system"), QGuiApplication::palette()));
}

}  // namespace zembo

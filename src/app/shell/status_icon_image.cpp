#include "app/shell/status_icon_image.h"

#include "app/status_icon_layout.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QGuiApplication>
#include <QPainter>

namespace zembo {

QImage statusIconImage(const MenuBarStatus& status, QSize slot, double devicePixelRatio, const QColor& tint) {
    QImage image(slot * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    const StatusIconLayout layout = statusIconLayout(QSizeF(slot));
    if (layout.symbolSize <= 0) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    symbols::draw(painter, layout.symbolRect, status.symbol, layout.symbolSize, FontWeight::semibold, tint);
    if (layout.labelRect) {
        fonts::drawFittedText(painter, *layout.labelRect, Qt::AlignLeft | Qt::AlignVCenter, status.label,
                              fonts::font(layout.labelFontSize, FontWeight::medium), tint, layout.labelMinimumScale);
    }
    return image;
}

QColor trayTint() {
    return theme::color(ThemeColor::label, Appearance::schemeFor(QStringLiteral("system"), QGuiApplication::palette()));
}

}  // namespace zembo

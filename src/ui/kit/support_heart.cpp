/*
 * Renders the support heart SVG resource into a transparent image at a logical size and pixel
 * ratio, and keeps one icon built from its renderings at ratios 1 and 2.
 */
#include "ui/kit/support_heart.h"

#include "ui/kit/kept_icons.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace zembo {

QImage supportHeartImage(QSizeF size, double devicePixelRatio) {
    // Pixel dimensions round up: 18.2 logical points at ratio 2 take 37 pixels, not 36.
    QImage image(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                 static_cast<int>(std::ceil(size.height() * devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/zembo/images/support-heart"));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon supportHeartIcon() {
    return keptIcon(QStringLiteral("support heart"), [] {
        QIcon icon;
        for (const double ratio : {1.0, 2.0}) {
            icon.addPixmap(QPixmap::fromImage(supportHeartImage(QSizeF(18, 18), ratio)));
        }
        return icon;
    });
}

}  // namespace zembo

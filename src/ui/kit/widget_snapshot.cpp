#include "ui/kit/widget_snapshot.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace zembo {

namespace {

QImage canvas(QSize size, double devicePixelRatio, const QColor& backdrop) {
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(backdrop);
    return image;
}

}  // namespace

QImage snapshotWidget(QWidget& widget, QSize size, double devicePixelRatio, const QColor& backdrop,
                      const std::function<void()>& afterShow) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.ensurePolished();
    if (QLayout* layout = widget.layout()) layout->activate();
    if (size.isEmpty()) size = widget.sizeHint().expandedTo(QSize(1, 1));
    widget.resize(size);
    widget.show();
    if (QLayout* layout = widget.layout()) layout->activate();
    QCoreApplication::sendPostedEvents();
    if (afterShow) afterShow();
    // Shown offscreen, the widget has painted its window once; a view that
    // keeps what its window shows beneath it (a scrolling name) would draw
    // that window's pixels into the picture, over another backdrop. Hidden,
    // it keeps nothing, and the picture is painted from the views alone.
    widget.hide();
    QImage image = canvas(size, devicePixelRatio, backdrop);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QPixmap grabDrawn(QWidget& widget) {
    const double ratio = widget.devicePixelRatioF();
    QPixmap pixmap(QSize(static_cast<int>(std::ceil(widget.width() * ratio)),
                         static_cast<int>(std::ceil(widget.height() * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    widget.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

QImage snapshotPainting(QSize size, const std::function<void(QPainter&)>& paint, double devicePixelRatio,
                        const QColor& backdrop) {
    QImage image = canvas(size, devicePixelRatio, backdrop);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter);
    return image;
}

}  // namespace zembo

#include "app/shell/status_icon_image.h"

#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QGuiApplication>
#include <QPainter>

namespace zembo {

namespace {

QFont figureFont(double pixelSize) { return fonts::font(pixelSize, FontWeight::medium); }

}  // namespace

StatusIconLayout statusIconLayout(const MenuBarStatus& status, QSize slot) {
    return statusIconLayout(QSizeF(slot), [&status](double pixelSize) {
        return fonts::equalDigitsWidth(status.label, figureFont(pixelSize));
    });
}

std::unique_ptr<RollingNumberText> makeStatusFigure(const MenuBarStatus& status, QSize slot, const QColor& tint) {
    const StatusIconLayout layout = statusIconLayout(QSizeF(slot));
    if (!layout.labelRect) return nullptr;
    auto figure = std::make_unique<RollingNumberText>(status.label, status.transitionValue,
                                                      figureFont(layout.labelFontSize), tint, layout.labelMinimumScale);
    figure->setAttribute(Qt::WA_DontShowOnScreen);
    figure->resize(layout.labelRect->size().toSize());
    return figure;
}

QImage statusIconImage(const MenuBarStatus& status, QSize slot, double devicePixelRatio, const QColor& tint,
                       RollingNumberText* figure) {
    QImage image(slot * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    const StatusIconLayout layout = statusIconLayout(status, slot);
    if (layout.symbolSize <= 0) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    symbols::draw(painter, layout.symbolRect, status.symbol, layout.symbolSize, FontWeight::semibold, tint);
    if (layout.labelRect) {
        std::unique_ptr<RollingNumberText> atRest;
        if (!figure) {
            atRest = makeStatusFigure(status, slot, tint);
            figure = atRest.get();
        }
        figure->resize(layout.labelRect->size().toSize());
        figure->render(&painter, layout.labelRect->topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
    }
    return image;
}

QColor trayTint() {
    return theme::color(ThemeColor::label, Appearance::schemeFor(QStringLiteral("system"), QGuiApplication::palette()));
}

}  // namespace zembo

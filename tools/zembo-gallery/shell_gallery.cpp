// The tray icon in the tray's usual square, with room for its figure and with too little.
#include "gallery_registry.h"

#include "app/shell/status_icon_image.h"
#include "ui/kit/theme.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

namespace {

using namespace zembo;

// The size argument of the paint callback is ignored; the icon is rendered for slot at the
// device's pixel ratio in the label colour, then drawn unscaled at the origin over the window
// background.
void addStatusIcon(gallery::Registry& registry, const QString& name, QSize slot, TrayStatus status) {
    registry.add(gallery::State{name,
                                [slot, status] {
                                    return gallery::painted(slot, [slot, status](QPainter& painter, QSize) {
                                        const QImage image =
                                            statusIconImage(status, slot, painter.device()->devicePixelRatioF(),
                                                            theme::color(ThemeColor::label));
                                        painter.drawImage(QPointF(0, 0), image);
                                    });
                                },
                                slot, ThemeColor::windowBackground});
}

}  // namespace

ZEMBO_GALLERY_AREA(shell) {
    // One SVG resource is rendered to fill squares of 128, 48 and 24.
    for (const int size : {128, 48, 24}) {
        registry.add(gallery::State{QStringLiteral("shell/app-icon-%1").arg(size),
                                    [size] {
                                        return gallery::painted(QSize(size, size), [](QPainter& painter, QSize s) {
                                            QSvgRenderer(QStringLiteral(":/zembo/app/app.zembo.Zembo.svg"))
                                                .render(&painter, QRectF(0, 0, s.width(), s.height()));
                                        });
                                    },
                                    QSize(size, size), std::nullopt});
    }
    // Each status is a symbol name, the figure text and its value. Usage and breakdown share a
    // figure and differ only in symbol.
    const TrayStatus usage{QStringLiteral("arrow.down.circle.fill"), QStringLiteral("1.24 GB"), 1.24};
    const TrayStatus speed{QStringLiteral("bolt.horizontal.fill"), QStringLiteral("48.6 Mbps"), 48.6};
    const TrayStatus breakdown{QStringLiteral("chart.pie.fill"), QStringLiteral("1.24 GB"), 1.24};
    // The three 24 by 24 squares are the tray's usual slot.
    addStatusIcon(registry, QStringLiteral("shell/status-icon-usage"), QSize(24, 24), usage);
    addStatusIcon(registry, QStringLiteral("shell/status-icon-speed"), QSize(24, 24), speed);
    addStatusIcon(registry, QStringLiteral("shell/status-icon-breakdown"), QSize(24, 24), breakdown);
    // An 88 by 22 slot leaves room for the figure beside the symbol.
    addStatusIcon(registry, QStringLiteral("shell/status-icon-wide-usage"), QSize(88, 22), usage);
    addStatusIcon(registry, QStringLiteral("shell/status-icon-wide-speed"), QSize(88, 22), speed);
    // Too narrow for the figure even at 80 %: the symbol alone, as in a square icon.
    addStatusIcon(registry, QStringLiteral("shell/status-icon-wide-narrow"), QSize(60, 22),
                  TrayStatus{QStringLiteral("bolt.horizontal.fill"), QStringLiteral("948.6 Mbps"), 948.6});
    // The room a tray gives at scale 2 (44 by 22 pixels): a short figure fits.
    addStatusIcon(registry, QStringLiteral("shell/status-icon-half-height"), QSize(22, 11),
                  TrayStatus{QStringLiteral("arrow.down.circle.fill"), QStringLiteral("0 KB"), 0});
}

/*
 * Two simple panel widgets. One is a round gear button whose menu lists the three panel views and
 * passes the picked one to a callback. The other is a card that paints a heading over a list of
 * text lines. Both read the current color scheme each time they paint, so a scheme change shows on
 * their next repaint.
 */
#include "ui/panel/panel_placeholders.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QMenu>
#include <QPainter>

namespace zembo {

GearMenuPlaceholder::GearMenuPlaceholder(std::function<void(ZemboPanelView)> showPanel, QWidget* parent)
    : KitButton(parent), showPanel_(std::move(showPanel)) {
    setFixedHint(QSize(36, 36));
    setPainter([](QPainter& p, const KitButton& self) {
        const ColorScheme scheme = currentColorScheme();
        p.setPen(Qt::NoPen);
        p.setBrush(byScheme(scheme, theme::white(0.13), theme::black(0.04)));
        p.drawEllipse(QRectF(self.rect()));
        symbols::draw(p, QRectF(self.rect()), QStringLiteral("gearshape.fill"), 14, FontWeight::semibold,
                      theme::color(ThemeColor::label));
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The menu lives on the stack and exec blocks until it closes, so the action connections
        // go away with it.
        QMenu menu(this);
        const std::pair<ZemboPanelView, const char*> items[] = {
            {ZemboPanelView::usage, "Usage"}, {ZemboPanelView::speed, "Speed"}, {ZemboPanelView::breakdown, "Breakdown"}};
        for (const auto& [view, title] : items) {
            connect(menu.addAction(QString::fromLatin1(title)), &QAction::triggered, this, [this, view = view] {
                // Without a showPanel callback, picking an item only closes the menu.
                if (showPanel_) showPanel_(view);
            });
        }
        menu.exec(mapToGlobal(QPoint(0, height())));
    });
}

PlaceholderCard::PlaceholderCard(QString heading, QWidget* parent) : QWidget(parent), heading_(std::move(heading)) {}

void PlaceholderCard::setLines(const QStringList& lines) {
    // An equal list returns early, so callers can set the same figures on every refresh without
    // causing a repaint.
    if (lines == lines_) return;
    lines_ = lines;
    update();
}

void PlaceholderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = currentColorScheme();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    drawing::fillPath(painter, drawing::roundedRect(frame, 14), byScheme(scheme, theme::white(0.05), theme::black(0.03)));
    drawing::strokePath(painter, drawing::roundedRect(frame, 14), theme::color(ThemeColor::separator), 1);
    // The heading row is 18 px tall and inset 14 px. Each following line moves down 22 px, so text
    // line n sits at y = 12 + 22n.
    QRectF line(14, 12, width() - 28, 18);
    fonts::drawFittedText(painter, line, Qt::AlignLeft | Qt::AlignVCenter, heading_,
                          fonts::font(13, FontWeight::semibold), theme::color(ThemeColor::secondaryLabel), 0.8);
    for (const QString& text : lines_) {
        line.translate(0, 22);
        fonts::drawFittedText(painter, line, Qt::AlignLeft | Qt::AlignVCenter, text, fonts::font(15, FontWeight::bold),
                              theme::color(ThemeColor::label), 0.7);
    }
}

}  // namespace zembo

#include "ui/panel/panel_placeholders.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QMenu>
#include <QPainter>

namespace zembo {

PeriodChipsPlaceholder::PeriodChipsPlaceholder(std::vector<QString> titles, std::function<void(int)> onSelect,
                                               QWidget* parent)
    : KitButton(parent), titles_(std::move(titles)), onSelect_(std::move(onSelect)) {
    setFixedHint(QSize(270, 36));
    setPainter([this](QPainter& p, const KitButton& self) {
        const ColorScheme scheme = currentColorScheme();
        const QRectF track(self.rect());
        drawing::fillPath(p, drawing::capsule(track), byScheme(scheme, theme::white(0.09), theme::black(0.04)));
        if (selected_ < 0 || selected_ >= static_cast<int>(titles_.size())) return;
        const QFont font = fonts::font(12, FontWeight::semibold);
        const double chipWidth = QFontMetricsF(font).horizontalAdvance(titles_[selected_]) + 34;
        const QRectF chip(3, 3, chipWidth, 30);
        drawing::fillPath(p, drawing::roundedRect(chip, 16), byScheme(scheme, theme::white(0.27), theme::black(0.08)));
        fonts::drawFittedText(p, chip, Qt::AlignCenter, titles_[selected_], font, theme::color(ThemeColor::label));
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        QMenu menu(this);
        for (int i = 0; i < static_cast<int>(titles_.size()); ++i) {
            QAction* action = menu.addAction(titles_[i]);
            action->setCheckable(true);
            action->setChecked(i == selected_);
            connect(action, &QAction::triggered, this, [this, i] {
                if (onSelect_) onSelect_(i);
            });
        }
        menu.exec(mapToGlobal(QPoint(0, height())));
    });
}

void PeriodChipsPlaceholder::setSelectedIndex(int index) {
    if (index == selected_) return;
    selected_ = index;
    setAccessibleName(index >= 0 && index < static_cast<int>(titles_.size()) ? titles_[index] : QString());
    update();
}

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
        QMenu menu(this);
        const std::pair<ZemboPanelView, const char*> items[] = {
            {ZemboPanelView::usage, "Usage"}, {ZemboPanelView::speed, "Speed"}, {ZemboPanelView::breakdown, "Breakdown"}};
        for (const auto& [view, title] : items) {
            connect(menu.addAction(QString::fromLatin1(title)), &QAction::triggered, this, [this, view = view] {
                if (showPanel_) showPanel_(view);
            });
        }
        menu.exec(mapToGlobal(QPoint(0, height())));
    });
}

PlaceholderCard::PlaceholderCard(QString heading, QWidget* parent) : QWidget(parent), heading_(std::move(heading)) {}

void PlaceholderCard::setLines(const QStringList& lines) {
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

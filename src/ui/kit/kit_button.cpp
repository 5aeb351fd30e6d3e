/*
 * A button drawn wholly by a caller-set function, handed an antialiased QPainter on each paint;
 * setFixedHint fixes both its size and its sizeHint.
 */
#include "ui/kit/kit_button.h"

#include <QPainter>

namespace zembo {

KitButton::KitButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
}

void KitButton::setPainter(Painter painter) {
    painter_ = std::move(painter);
    // Repaints so the new painter shows at once.
    update();
}

void KitButton::setFixedHint(QSize size) {
    hint_ = size;
    setFixedSize(size);
    updateGeometry();
}

void KitButton::paintEvent(QPaintEvent*) {
    // With no painter set, nothing is drawn.
    if (!painter_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter_(painter, *this);
}

}  // namespace zembo

#include "moc_kit_button.cpp"

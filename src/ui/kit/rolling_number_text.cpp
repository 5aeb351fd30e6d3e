/*
 * Wraps a RollingNumberLine in a widget. setText asks the line what changed, then does one of
 * three things: nothing, an immediate repaint for a unit-only change, or a spring animation whose
 * progress is fed back into rollTo on each frame. Each frame repaints only the rectangle the line
 * reports as changed, stops the animation once the line reports the roll ended, and emits rolled
 * so the view that draws the unit redraws it. Painting and size hints are delegated to the line.
 */
#include "ui/kit/rolling_number_text.h"

#include "ui/kit/motion.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace zembo {

RollingNumberText::RollingNumberText(QString text, double value, QFont font, QColor foreground,
                                     double minimumScaleFactor, QWidget* parent)
    : QWidget(parent), figure_(std::move(text), value, std::move(font), std::move(foreground), minimumScaleFactor) {
    // Fixed vertically: the height hint is the line height, while the width may shrink down to 0
    // (see minimumSizeHint).
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(figure_.text());
}

// Passes the line's current unit back in, so only the text and value can differ.
void RollingNumberText::setText(const QString& text, double value) { setText(text, value, figure_.unit()); }

void RollingNumberText::setText(const QString& text, double value, const QString& unit) {
    switch (figure_.setText(text, value, unit)) {
        case RollingNumberLine::Change::none: return;
        case RollingNumberLine::Change::unit:
            // A unit-only change stops any running roll and shows at once; the accessible name and
            // the geometry are left as they are.
            if (animation_) animation_->stop();
            update();
            emit rolled();
            return;
        case RollingNumberLine::Change::roll: break;
    }
    setAccessibleName(figure_.text());
    if (animation_) animation_->stop();
    // The new animation replaces the old one; animation_ is a QPointer and is checked inside the
    // callback because it may already have been deleted.
    animation_ = motion::animate(this, Timing::spring(kRollingResponse, kRollingDamping), [this](double p) {
        const RollingNumberLine::Frame frame = figure_.rollTo(p, size());
        if (frame.ends && animation_) animation_->stop();
        if (!frame.changed.isEmpty()) update(frame.changed);
        if (frame.unitChanged) emit rolled();
    });
    // The natural width may have changed with the text, so the layout is asked for a new size
    // hint.
    updateGeometry();
    update();
    // rolled is emitted once here as well as from any frame whose unit changed.
    emit rolled();
}

void RollingNumberText::setForegroundColor(const QColor& color) {
    if (color == figure_.foregroundColor()) return;
    figure_.setForegroundColor(color);
    update();
}

void RollingNumberText::setTightening(fonts::Tightening tightening) {
    figure_.setTightening(tightening);
    update();
}

QSize RollingNumberText::sizeHint() const {
    // Rounded up so the fractional size is never cut: a natural width of 41.2 gives 42.
    return {static_cast<int>(std::ceil(figure_.naturalWidth())), static_cast<int>(std::ceil(figure_.lineHeight()))};
}

QSize RollingNumberText::minimumSizeHint() const { return {0, static_cast<int>(std::ceil(figure_.lineHeight()))}; }

void RollingNumberText::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    figure_.paint(painter, size(), event->rect());
}

}  // namespace zembo

#include "moc_rolling_number_text.cpp"

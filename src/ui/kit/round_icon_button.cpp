/*
 * Draws a round, outlined icon button and cross-fades between two looks. setLook keeps the old
 * look in previous_, snaps fade_ to 0 and moves it to 1 along the optional timing, and each fade
 * step repaints. paintLook, installed as the KitButton painter, draws the outline, then the old
 * symbol at the inverse of the fade's opacity and the new symbol at the fade's opacity.
 */
#include "ui/kit/round_icon_button.h"

#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace zembo {

RoundIconButton::RoundIconButton(double diameter, QWidget* parent)
    : KitButton(parent), diameter_(diameter), fade_(this, 1.0, [this] { update(); }) {
    // Rounded up so a fractional diameter still fits: 27.5 gives a 28-pixel square.
    const int side = static_cast<int>(std::ceil(diameter));
    setFixedHint(QSize(side, side));
    setPainter([this](QPainter& painter, const KitButton&) { paintLook(painter); });
}

void RoundIconButton::setLook(const Look& look, std::optional<Timing> animation) {
    if (look == look_) {
        return;
    }
    previous_ = look_;
    look_ = look;
    setToolTip(look_.help);
    // Snapping to 0 first restarts the fade from the old look, even when an earlier fade was only
    // part way.
    fade_.moveTo(0.0);
    fade_.moveTo(1.0, animation);
}

void RoundIconButton::paintLook(QPainter& painter) const {
    // Inset by half a pixel so the stroke of the 1-wide pen falls inside the widget.
    const QRectF circle(0.5, 0.5, diameter_ - 1.0, diameter_ - 1.0);
    painter.setPen(QPen(theme::color(ViewColor::theme(ThemeColor::tertiaryLabel, 0.7)), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    // A spring may overshoot; the fade's opacities stay within 0..1.
    const double shown = std::clamp(fade_.value(), 0.0, 1.0);
    const QPointF centre(diameter_ / 2.0, diameter_ / 2.0);
    if (shown < 1.0 && !previous_.symbol.isEmpty()) {
        painter.setOpacity(1.0 - shown);
        symbols::draw(painter, centre, previous_.symbol, kSymbolSize, FontWeight::bold, theme::color(previous_.tint));
    }
    painter.setOpacity(shown);
    symbols::draw(painter, centre, look_.symbol, kSymbolSize, FontWeight::bold, theme::color(look_.tint));
}

}  // namespace zembo

#include "moc_round_icon_button.cpp"

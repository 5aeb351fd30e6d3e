#include "ui/kit/rolling_number_text.h"

#include "ui/kit/fonts.h"
#include "ui/kit/motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace zembo {

namespace {

double pieceWidth(const QString& piece, const QFontMetricsF& metrics, double cell) {
    if (piece.isEmpty()) return 0.0;
    return piece.size() == 1 && piece[0].isDigit() ? cell : metrics.horizontalAdvance(piece);
}

}  // namespace

RollingNumberText::RollingNumberText(QString text, double value, QFont font, QColor foreground,
                                     double minimumScaleFactor, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      value_(value),
      font_(std::move(font)),
      foreground_(std::move(foreground)),
      minimumScaleFactor_(minimumScaleFactor) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

void RollingNumberText::setText(const QString& text, double value) {
    const double oldValue = value_;
    value_ = value;
    auto transition = rollingTransition(text_, oldValue, text, value);
    if (!transition) return;
    text_ = text;
    setAccessibleName(text_);
    transition_ = std::move(transition);
    if (animation_) animation_->stop();
    progress_ = 0.0;
    animation_ = motion::animate(this, Timing::spring(kRollingResponse, kRollingDamping), [this](double p) {
        progress_ = p;
        update();
    });
    updateGeometry();
    update();
}

void RollingNumberText::setForegroundColor(const QColor& color) {
    if (color == foreground_) return;
    foreground_ = color;
    update();
}

QSize RollingNumberText::sizeHint() const {
    return {static_cast<int>(std::ceil(fonts::equalDigitsWidth(text_, font_))),
            static_cast<int>(std::ceil(QFontMetricsF(font_).height()))};
}

QSize RollingNumberText::minimumSizeHint() const {
    return {0, static_cast<int>(std::ceil(QFontMetricsF(font_).height()))};
}

void RollingNumberText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    const QFontMetricsF metrics(font_);
    const double natural = fonts::equalDigitsWidth(text_, font_);
    const double available = width();
    const double floor = std::clamp(minimumScaleFactor_, 0.01, 1.0);
    const double scale = natural <= available ? 1.0 : std::max(floor, available / natural);
    const double lineHeight = metrics.height();
    painter.translate(0, (height() - lineHeight * scale) / 2.0);
    painter.scale(scale, scale);
    painter.setFont(font_);
    painter.setPen(foreground_);

    if (natural * scale > available + 0.5) {
        // Too wide even at the smallest scale: truncated, without rolling.
        const QString elided = metrics.elidedText(text_, Qt::ElideRight, available / scale);
        painter.drawText(QPointF(0, metrics.ascent()), elided);
        return;
    }
    if (!transition_ || progress_ >= 1.0) {
        fonts::drawEqualDigits(painter, QPointF(0, metrics.ascent()), text_, font_);
        return;
    }
    // Mid-roll: each slot's width moves from the old character's to the new
    // one's; a changed character leaves one way while the new one arrives.
    const double cell = fonts::digitCellWidth(font_);
    const double p = progress_;
    const double shown = std::clamp(p, 0.0, 1.0);
    const double direction = transition_->direction == RollDirection::up ? -1.0 : 1.0;
    double x = 0.0;
    for (const RollingCharacter& c : transition_->characters) {
        const double fromWidth = pieceWidth(c.from, metrics, cell);
        const double toWidth = pieceWidth(c.to, metrics, cell);
        const double slot = motion::interpolate(fromWidth, toWidth, shown);
        auto drawPiece = [&](const QString& piece, double dy, double opacity) {
            if (piece.isEmpty() || opacity <= 0.0) return;
            painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
            const double advance = metrics.horizontalAdvance(piece);
            painter.drawText(QPointF(x + (slot - advance) / 2.0, metrics.ascent() + dy), piece);
        };
        if (!c.rolls()) {
            drawPiece(c.to, 0.0, 1.0);
        } else {
            drawPiece(c.from, direction * lineHeight * p, 1.0 - shown);
            drawPiece(c.to, -direction * lineHeight * (1.0 - p), shown);
        }
        x += slot;
    }
    painter.setOpacity(1.0);
}

}  // namespace zembo

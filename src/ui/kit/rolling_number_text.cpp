#include "ui/kit/rolling_number_text.h"

#include "ui/kit/drawing.h"
#include "ui/kit/fonts.h"
#include "ui/kit/motion.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <optional>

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
      minimumScaleFactor_(minimumScaleFactor),
      cell_(fonts::digitCellWidth(font_)),
      natural_(fonts::equalDigitsWidth(text_, font_)),
      restPieces_(fonts::equalDigitsPieces(text_, font_)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

void RollingNumberText::setText(const QString& text, double value) { setText(text, value, unit_); }

void RollingNumberText::setText(const QString& text, double value, const QString& unit) {
    const double oldValue = value_;
    value_ = value;
    auto transition = rollingTransition(text_, oldValue, text, value);
    if (!transition) {
        if (unit == unit_) return;
        // The digits stay: the unit alone changes, at once, and a roll
        // still running ends where it goes, so its old digits never stand
        // beside the new unit.
        if (animation_) animation_->stop();
        progress_ = 1.0;
        unit_ = fromUnit_ = unit;
        update();
        emit rolled();
        return;
    }
    // A roll that is cut short starts the next from its new reading.
    fromUnit_ = unit_;
    unit_ = unit;
    text_ = text;
    natural_ = fonts::equalDigitsWidth(text_, font_);
    restPieces_ = fonts::equalDigitsPieces(text_, font_);
    setAccessibleName(text_);
    transition_ = std::move(transition);
    // The pieces' widths and ink, measured once for the whole roll.
    const QFontMetricsF metrics(font_);
    const auto glyph = [&metrics](const QString& piece) {
        if (piece.isEmpty()) return RollingGlyph{};
        return RollingGlyph{metrics.horizontalAdvance(piece), metrics.boundingRect(piece)};
    };
    pieces_.clear();
    for (const RollingCharacter& c : transition_->characters) {
        pieces_.push_back(RollingPiece{pieceWidth(c.from, metrics, cell_), pieceWidth(c.to, metrics, cell_),
                                       glyph(c.from), glyph(c.to)});
    }
    if (animation_) animation_->stop();
    progress_ = 0.0;
    animation_ = motion::animate(this, Timing::spring(kRollingResponse, kRollingDamping), [this](double p) {
        const bool wasRolling = progress_ < 1.0;
        progress_ = p;
        // From the moment the roll reaches its end the row is drawn at rest,
        // and the spring's overshoot past the end shows nothing: it does not
        // come back below the end before it settles. The roll ends there,
        // not after another fifth of a second of frames that draw nothing.
        if (wasRolling && p >= 1.0 && animation_) {
            progress_ = 1.0;
            animation_->stop();
        }
        // Between two frames of the roll only its moving part changes. The
        // row at rest is drawn in one piece, so a frame that starts or ends
        // the rest draws the whole row; at rest (the spring's last
        // overshoot) the row looks the same from frame to frame.
        if (wasRolling && progress_ < 1.0) {
            update(rollingArea());
        } else if (wasRolling || progress_ < 1.0) {
            update();
        }
        if (fromUnit_ != unit_ && (wasRolling || progress_ < 1.0)) emit rolled();
    });
    updateGeometry();
    update();
    emit rolled();
}

std::vector<UnitLayer> RollingNumberText::unitLayers() const {
    return rollingUnitLayers(fromUnit_, unit_, transition_ ? progress_ : 1.0);
}

void RollingNumberText::paintUnit(QPainter& painter, const QRectF& box, int alignment, const QFont& font,
                                  const QColor& color, double minimumScale) const {
    const double opacity = painter.opacity();
    for (const UnitLayer& layer : unitLayers()) {
        painter.setOpacity(opacity * layer.opacity);
        fonts::drawFittedText(painter, box, alignment, layer.text, font, color, minimumScale);
    }
    painter.setOpacity(opacity);
}

double RollingNumberText::fitScale() const {
    const double floor = std::clamp(minimumScaleFactor_, 0.01, 1.0);
    return natural_ <= width() ? 1.0 : std::max(floor, width() / natural_);
}

bool RollingNumberText::truncates(double scale) const { return natural_ * scale > width() + 0.5; }

QRect RollingNumberText::rollingArea() const {
    const double scale = fitScale();
    if (!transition_ || truncates(scale)) return rect();
    // Pieces before the first that rolls or changes its width stand still;
    // so do those after the last rolling one unless a width changes, which
    // moves everything after it. A rolling piece's glyphs stay within
    // their ink, centred in a slot that moves between its two widths.
    double x = 0.0;
    std::optional<double> left;
    double right = 0.0;
    bool widthChanges = false;
    for (std::size_t i = 0; i < pieces_.size() && !widthChanges; ++i) {
        const RollingPiece& piece = pieces_[i];
        const bool resizes = piece.fromWidth != piece.toWidth;
        if (transition_->characters[i].rolls() || resizes) {
            const double narrow = std::min(piece.fromWidth, piece.toWidth);
            const double wide = std::max(piece.fromWidth, piece.toWidth);
            for (const RollingGlyph& glyph : {piece.from, piece.to}) {
                if (glyph.ink.isNull()) continue;
                const double inkLeft = x + (narrow - glyph.advance) / 2.0 + glyph.ink.left();
                const double inkRight = x + (wide - glyph.advance) / 2.0 + glyph.ink.right();
                left = left ? std::min(*left, inkLeft) : inkLeft;
                right = std::max(right, inkRight);
            }
        }
        widthChanges = resizes;
        x += piece.toWidth;
    }
    if (!left) return {};
    const int from = static_cast<int>(std::floor(*left * scale)) - kInkMargin;
    const int to = widthChanges ? width() : static_cast<int>(std::ceil(right * scale)) + kInkMargin;
    return QRect(from, 0, to - from, height()).intersected(rect());
}

void RollingNumberText::setForegroundColor(const QColor& color) {
    if (color == foreground_) return;
    foreground_ = color;
    update();
}

QSize RollingNumberText::sizeHint() const {
    return {static_cast<int>(std::ceil(natural_)), static_cast<int>(std::ceil(QFontMetricsF(font_).height()))};
}

QSize RollingNumberText::minimumSizeHint() const {
    return {0, static_cast<int>(std::ceil(QFontMetricsF(font_).height()))};
}

void RollingNumberText::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    const QFontMetricsF metrics(font_);
    const double available = width();
    const double scale = fitScale();
    const double lineHeight = metrics.height();
    painter.translate(0, (height() - lineHeight * scale) / 2.0);
    painter.scale(scale, scale);
    painter.setFont(font_);
    painter.setPen(foreground_);

    if (truncates(scale)) {
        // Too wide even at the smallest scale: truncated, without rolling.
        const QString elided = metrics.elidedText(text_, Qt::ElideRight, available / scale);
        painter.drawText(QPointF(0, metrics.ascent()), elided);
        return;
    }
    // Glyphs this large Qt fills as outlines whenever it draws them; the
    // widget fills the same outlines itself, in bands (see
    // drawing::kFillBandDeviceRows): the same pixels, without the hand-off.
    const bool outlined = fonts::drawnAsOutlines(font_, painter);
    if (outlined) painter.setRenderHint(QPainter::Antialiasing);
    // A piece that stands still is drawn at its exact offset (as at rest);
    // one that moves may land on the nearest of a few offsets along the way
    // it moves.
    auto draw = [&](const QString& text, const QPointF& at, double opacity, GlyphImages::Placement placement) {
        QColor ink = foreground_;
        ink.setAlphaF(foreground_.alphaF() * std::clamp(opacity, 0.0, 1.0));
        if (!outlined) {
            painter.setPen(ink);
            painter.drawText(at, text);
            return;
        }
        const double painterOpacity = painter.opacity();
        painter.setOpacity(painterOpacity * opacity);
        const bool drawn = glyphImages_.draw(painter, text, at, font_, foreground_, placement);
        painter.setOpacity(painterOpacity);
        if (drawn) return;
        QPainterPath glyphs;
        glyphs.addText(at, font_, text);
        drawing::fillPathInBands(painter, glyphs, ink);
    };
    if (!transition_ || progress_ >= 1.0) {
        if (!outlined) {
            fonts::drawEqualDigits(painter, QPointF(0, metrics.ascent()), text_, font_);
            return;
        }
        for (const fonts::PlacedPiece& piece : restPieces_) {
            draw(piece.text, QPointF(piece.x, metrics.ascent()), 1.0, GlyphImages::Placement::still);
        }
        return;
    }
    // Mid-roll: each slot's width moves from the old character's to the new
    // one's; a changed character leaves one way while the new one arrives.
    const double p = progress_;
    const double shown = std::clamp(p, 0.0, 1.0);
    const double direction = transition_->direction == RollDirection::up ? -1.0 : 1.0;
    const QRect exposed = event->rect();
    double x = 0.0;
    // From a slot that changes its width on, every piece moves sideways.
    bool shifted = false;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const RollingCharacter& c = transition_->characters[i];
        const RollingPiece& piece = pieces_[i];
        const double slot = motion::interpolate(piece.fromWidth, piece.toWidth, shown);
        shifted = shifted || piece.fromWidth != piece.toWidth;
        auto drawPiece = [&](const QString& text, const RollingGlyph& glyph, double dy, double opacity) {
            if (text.isEmpty() || opacity <= 0.0) return;
            const double left = x + (slot - glyph.advance) / 2.0;
            // A piece whose ink is away from the painted part leaves nothing in it.
            if ((left + glyph.ink.right()) * scale + kInkMargin < exposed.left() ||
                (left + glyph.ink.left()) * scale - kInkMargin > exposed.right() + 1) {
                return;
            }
            const GlyphImages::Placement placement = shifted     ? GlyphImages::Placement::moving
                                                     : dy != 0.0 ? GlyphImages::Placement::movingUpOrDown
                                                                 : GlyphImages::Placement::still;
            draw(text, QPointF(left, metrics.ascent() + dy), opacity, placement);
        };
        if (!c.rolls()) {
            drawPiece(c.to, piece.to, 0.0, 1.0);
        } else {
            drawPiece(c.from, piece.from, direction * lineHeight * p, 1.0 - shown);
            drawPiece(c.to, piece.to, -direction * lineHeight * (1.0 - p), shown);
        }
        x += slot;
    }
}

}  // namespace zembo

#include "moc_rolling_number_text.cpp"

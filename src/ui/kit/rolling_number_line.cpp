#include "ui/kit/rolling_number_line.h"

#include "ui/kit/drawing.h"
#include "ui/kit/motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zembo {

namespace {

double pieceWidth(const QString& piece, const QFontMetricsF& metrics, double cell) {
    if (piece.isEmpty()) return 0.0;
    return piece.size() == 1 && piece[0].isDigit() ? cell : metrics.horizontalAdvance(piece);
}

}  // namespace

RollingNumberLine::RollingNumberLine(QString text, double value, QFont font, QColor foreground,
                                     double minimumScaleFactor)
    : text_(std::move(text)),
      value_(value),
      font_(std::move(font)),
      foreground_(std::move(foreground)),
      minimumScaleFactor_(minimumScaleFactor),
      layoutFont_(font_),
      cell_(fonts::digitCellWidth(font_)),
      natural_(fonts::equalDigitsWidth(text_, font_)),
      restPieces_(fonts::equalDigitsPieces(text_, font_)) {}

void RollingNumberLine::setTightening(fonts::Tightening tightening) {
    tightening_ = tightening;
    fitWidth_ = -1.0;
}

const fonts::FittedText& RollingNumberLine::fit(double width) const {
    if (width != fitWidth_) {
        fit_ = fonts::fitText(text_, font_, width, minimumScaleFactor_, tightening_, fonts::equalDigitsWidth);
        fitWidth_ = width;
    }
    return fit_;
}

void RollingNumberLine::layOutFor(double width) {
    const QFont font = fit(width).font(font_);
    if (font == layoutFont_) return;
    layoutFont_ = font;
    cell_ = fonts::digitCellWidth(layoutFont_);
    layOutPieces();
}

void RollingNumberLine::layOutPieces() {
    restPieces_ = fonts::equalDigitsPieces(text_, layoutFont_);
    pieces_.clear();
    if (!transition_) return;
    // The pieces' widths and ink, measured once for the whole roll.
    const QFontMetricsF metrics(layoutFont_);
    const auto glyph = [&metrics](const QString& piece) {
        if (piece.isEmpty()) return RollingGlyph{};
        return RollingGlyph{metrics.horizontalAdvance(piece), metrics.boundingRect(piece)};
    };
    for (const RollingCharacter& c : transition_->characters) {
        pieces_.push_back(RollingPiece{pieceWidth(c.from, metrics, cell_), pieceWidth(c.to, metrics, cell_),
                                       glyph(c.from), glyph(c.to)});
    }
}

RollingNumberLine::Change RollingNumberLine::setText(const QString& text, double value, const QString& unit) {
    const double oldValue = value_;
    value_ = value;
    auto transition = rollingTransition(text_, oldValue, text, value);
    if (!transition) {
        if (unit == unit_) return Change::none;
        // The digits stay: the unit alone changes, at once, and a roll
        // still running ends where it goes, so its old digits never stand
        // beside the new unit.
        progress_ = 1.0;
        unit_ = fromUnit_ = unit;
        return Change::unit;
    }
    fromUnit_ = unit_;
    unit_ = unit;
    text_ = text;
    natural_ = fonts::equalDigitsWidth(text_, font_);
    fitWidth_ = -1.0;
    transition_ = std::move(transition);
    layOutPieces();
    progress_ = 0.0;
    return Change::roll;
}

RollingNumberLine::Frame RollingNumberLine::rollTo(double progress, QSize box) {
    const bool wasRolling = progress_ < 1.0;
    progress_ = progress;
    Frame frame;
    if (wasRolling && progress >= 1.0) {
        progress_ = 1.0;
        frame.ends = true;
    }
    // Between two frames of the roll only its moving part changes. The row
    // at rest is drawn in one piece, so a frame that starts or ends the
    // rest draws the whole row; at rest (the spring's last overshoot) the
    // row looks the same from frame to frame.
    if (wasRolling && progress_ < 1.0) {
        frame.changed = rollingArea(box);
    } else if (wasRolling || progress_ < 1.0) {
        frame.changed = QRect(QPoint(0, 0), box);
    }
    frame.unitChanged = fromUnit_ != unit_ && (wasRolling || progress_ < 1.0);
    return frame;
}

std::vector<UnitLayer> RollingNumberLine::unitLayers() const {
    return rollingUnitLayers(fromUnit_, unit_, transition_ ? progress_ : 1.0);
}

void RollingNumberLine::paintUnit(QPainter& painter, const QRectF& box, int alignment, const QFont& font,
                                  const QColor& color, double minimumScale) const {
    const double opacity = painter.opacity();
    for (const UnitLayer& layer : unitLayers()) {
        painter.setOpacity(opacity * layer.opacity);
        fonts::drawFittedText(painter, box, alignment, layer.text, font, color, minimumScale);
    }
    painter.setOpacity(opacity);
}

double RollingNumberLine::lineHeight() const { return QFontMetricsF(font_).height(); }

QRect RollingNumberLine::rollingArea(QSize box) {
    const QRect whole(QPoint(0, 0), box);
    layOutFor(box.width());
    const fonts::FittedText& fitted = fit(box.width());
    const double scale = fitted.scale;
    if (!transition_ || fitted.text != text_) return whole;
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
    const int to = widthChanges ? box.width() : static_cast<int>(std::ceil(right * scale)) + kInkMargin;
    return QRect(from, 0, to - from, box.height()).intersected(whole);
}

void RollingNumberLine::paint(QPainter& painter, QSize box, const QRect& exposed) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(QRect(QPoint(0, 0), box));
    const QFontMetricsF metrics(font_);
    layOutFor(box.width());
    const fonts::FittedText& fitted = fit(box.width());
    const double scale = fitted.scale;
    const double lineHeight = metrics.height();
    painter.translate(0, (box.height() - lineHeight * scale) / 2.0);
    painter.scale(scale, scale);
    painter.setPen(foreground_);

    if (fitted.text != text_) {
        // Too wide even at the smallest scale: truncated, without rolling.
        fonts::drawShapedLine(painter, QPointF(0, metrics.ascent()), fitted.text, layoutFont_);
        return;
    }
    // Glyphs this large Qt fills as outlines whenever it draws them; the
    // figure fills the same outlines itself, in bands (see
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
            // From glyphs shaped once: a roll draws the same few characters
            // frame after frame.
            painter.setPen(ink);
            fonts::drawShapedLine(painter, at, text, layoutFont_);
            return;
        }
        const double painterOpacity = painter.opacity();
        painter.setOpacity(painterOpacity * opacity);
        const bool drawn = glyphImages_.draw(painter, text, at, layoutFont_, foreground_, placement);
        painter.setOpacity(painterOpacity);
        if (drawn) return;
        QPainterPath glyphs;
        glyphs.addText(at, layoutFont_, text);
        drawing::fillPathInBands(painter, glyphs, ink);
    };
    if (!transition_ || progress_ >= 1.0) {
        if (!outlined) {
            fonts::drawEqualDigits(painter, QPointF(0, metrics.ascent()), text_, layoutFont_);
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

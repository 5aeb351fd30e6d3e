#pragma once

#include "ui/kit/fonts.h"
#include "ui/kit/glyph_images.h"
#include "ui/kit/rolling_number_model.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace zembo {

// One line of text whose changed characters roll to their new value, up
// when the number grew and down when it fell; unchanged characters stand
// still. Digits sit in equal-width cells. A text too wide for the widget
// shrinks down to the minimum scale factor and is then truncated. The text
// is drawn verbatim as plain text, left-aligned and vertically centred.
class RollingNumberText final : public QWidget {
    Q_OBJECT
public:
    RollingNumberText(QString text, double value, QFont font, QColor foreground, double minimumScaleFactor,
                      QWidget* parent = nullptr);

    // A changed text always rolls (spring 0.36 s, damping 0.86); a changed
    // value with the same text shows nothing new.
    void setText(const QString& text, double value);
    // The figure and its unit as one reading: a unit that changes with the
    // digits changes in their roll (see rollingUnitLayers); one that
    // changes while the digits stay changes at once. The widget does not
    // draw the unit: the view that places it draws unitLayers() with
    // paintUnit(), again on each rolled().
    void setText(const QString& text, double value, const QString& unit);
    QString unit() const { return unit_; }
    std::vector<UnitLayer> unitLayers() const;
    // Draws the unit's layers fitted in the box (see fonts::drawFittedText).
    void paintUnit(QPainter& painter, const QRectF& box, int alignment, const QFont& font, const QColor& color,
                   double minimumScale = 1.0) const;
    void setForegroundColor(const QColor& color);
    QString text() const { return text_; }
    double value() const { return value_; }
    // The roll in progress (or the last one); nothing before the first change.
    const std::optional<RollingTransition>& transition() const { return transition_; }
    double progress() const { return progress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A frame of the roll (or a change at once): the reading's unit changed
    // on screen too, in this same frame.
    void rolled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One glyph of the roll: its advance, and the box its ink stays in
    // about its pen position (null for none).
    struct RollingGlyph {
        double advance = 0;
        QRectF ink;
    };
    // One character of the roll: its slot's width before and after, and its
    // old and new glyph.
    struct RollingPiece {
        double fromWidth;
        double toWidth;
        RollingGlyph from;
        RollingGlyph to;
    };
    // Pixels to spare around ink, for antialiasing and hinting.
    static constexpr int kInkMargin = 2;

    // The text's scale in the widget: 1, or less while it is too wide.
    double fitScale() const;
    // Too wide even at the smallest scale: cut, without rolling.
    bool truncates(double scale) const;
    // The part of the widget a frame of the roll can change.
    QRect rollingArea() const;

    QString text_;
    double value_;
    QString unit_;
    QString fromUnit_;
    QFont font_;
    QColor foreground_;
    double minimumScaleFactor_;
    // The widest digit, every digit's cell; the text's width in cells and
    // its pieces at rest.
    double cell_;
    double natural_;
    std::vector<fonts::PlacedPiece> restPieces_;
    std::optional<RollingTransition> transition_;
    std::vector<RollingPiece> pieces_;
    double progress_ = 1.0;
    QPointer<QVariantAnimation> animation_;
    // Large glyphs, kept as images for the frames to come.
    GlyphImages glyphImages_;
};

}  // namespace zembo

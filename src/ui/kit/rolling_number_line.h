#pragma once

#include "ui/kit/fonts.h"
#include "ui/kit/glyph_images.h"
#include "ui/kit/rolling_number_model.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

class QPainter;

namespace zembo {

// A line of text whose changed characters roll to their new value, up when
// the number grew and down when it fell; unchanged characters stand still.
// Digits sit in equal-width cells. A text too wide for its box gives way by
// the rule of one-line texts (fonts::fitText: it shrinks down to the minimum
// scale factor, tightens where allowed, and is then truncated), measured in
// those cells. The text is drawn verbatim as plain text, left-aligned and
// vertically centred in the box.
//
// The line holds the text, the roll in progress and the drawing of either
// on any painter; whoever shows it moves the roll on (a widget, see
// RollingNumberText, or a picture drawn anew for each frame, as the tray
// icon's).
class RollingNumberLine {
public:
    RollingNumberLine(QString text, double value, QFont font, QColor foreground, double minimumScaleFactor);

    // What a new reading did: nothing (the same text), the unit alone
    // changed at once (any roll ended where it was going), or a roll starts
    // from progress 0 (a changed text always rolls; a changed value with the
    // same text shows nothing new). A roll that is cut short starts the next
    // from its new reading.
    enum class Change { none, unit, roll };
    Change setText(const QString& text, double value, const QString& unit);
    // The figure and its unit as one reading: a unit that changes with the
    // digits changes in their roll (see rollingUnitLayers).
    QString unit() const { return unit_; }
    std::vector<UnitLayer> unitLayers() const;
    // Draws the unit's layers fitted in the box (see fonts::drawFittedText).
    void paintUnit(QPainter& painter, const QRectF& box, int alignment, const QFont& font, const QColor& color,
                   double minimumScale = 1.0) const;

    // One frame of the roll at the spring's progress (0 to 1, beyond while
    // it overshoots): what of a box of that size it changes, and whether the
    // roll ends with it. From the moment the roll reaches its end the row is
    // drawn at rest, and the spring's overshoot past the end shows nothing:
    // it does not come back below the end before it settles, so the roll
    // ends there rather than after a fifth of a second of frames that draw
    // nothing.
    struct Frame {
        // The part of the box to draw again; empty: nothing changed.
        QRect changed;
        bool ends = false;
        // The unit's layers changed too.
        bool unitChanged = false;
    };
    Frame rollTo(double progress, QSize box);

    // Whether the text may draw its letters closer before it is cut.
    void setTightening(fonts::Tightening tightening);
    // How the text meets a box that wide: the text shown (elided when cut),
    // its scale and letter spacing.
    const fonts::FittedText& fit(double width) const;

    void setForegroundColor(const QColor& color) { foreground_ = color; }
    QColor foregroundColor() const { return foreground_; }
    QString text() const { return text_; }
    double value() const { return value_; }
    // The roll in progress (or the last one); nothing before the first change.
    const std::optional<RollingTransition>& transition() const { return transition_; }
    double progress() const { return progress_; }

    // The text's width in cells and the font's line height.
    double naturalWidth() const { return natural_; }
    double lineHeight() const;

    // Draws the figure in a box of that size at the painter's origin, where
    // it meets `exposed` (a part of the box; the rest may be left out). It
    // leaves the painter clipped to the box, moved and scaled: save and
    // restore the painter around it where it draws on.
    void paint(QPainter& painter, QSize box, const QRect& exposed);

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

    // Lays the pieces out with the letter spacing of the fit for a box that
    // wide.
    void layOutFor(double width);
    void layOutPieces();
    // The part of the box a frame of the roll can change.
    QRect rollingArea(QSize box);

    QString text_;
    double value_;
    QString unit_;
    QString fromUnit_;
    QFont font_;
    QColor foreground_;
    double minimumScaleFactor_;
    fonts::Tightening tightening_ = fonts::Tightening::none;
    // The fit for the last width asked (width < 0: none yet).
    mutable double fitWidth_ = -1.0;
    mutable fonts::FittedText fit_;
    // The font with the letter spacing the pieces are laid out in.
    QFont layoutFont_;
    // The widest digit, every digit's cell; the text's width in cells (at
    // the font's own spacing) and its pieces at rest.
    double cell_;
    double natural_;
    std::vector<fonts::PlacedPiece> restPieces_;
    std::optional<RollingTransition> transition_;
    std::vector<RollingPiece> pieces_;
    double progress_ = 1.0;
    // Large glyphs, kept as images for the frames to come.
    GlyphImages glyphImages_;
};

}  // namespace zembo

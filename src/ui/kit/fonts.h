#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QColor;
class QPainter;

namespace zembo {

// Font weights by the names the views use; heavy is extra bold.
enum class FontWeight : unsigned char { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The face of a text. Debian has no rounded face: rounded falls back to the
// plain one. Monospaced picks the desktop's fixed-pitch face.
enum class FontDesign : unsigned char { standard, rounded, monospaced };

namespace fonts {

// A font at a size in device-independent pixels: Inter where it is installed
// (its metrics keep fixed-size cards fitting), else the desktop's sans face.
QFont font(double pixelSize, FontWeight weight = FontWeight::regular, FontDesign design = FontDesign::standard);
// Share cards are images and always use Inter.
QFont shareCardFont(double pixelSize, FontWeight weight = FontWeight::regular);
bool interInstalled();
QFont::Weight qtWeight(FontWeight weight);

// The rule of one-line texts: a text too wide for its width first shrinks,
// down to its minimum scale; a text that allows tightening then draws its
// letters closer, until it is at most kTighteningFactor narrower (the
// system's own tightening before it truncates); only then is it truncated
// with an ellipsis. A text less than half a pixel too wide fits: boxes are
// laid out in whole pixels and antialiased ink does not show the overrun.
enum class Tightening : unsigned char { none, allowed };
inline constexpr double kTighteningFactor = 0.05;
inline constexpr double kFitTolerance = 0.5;

struct FittedText {
    QString text;              // the text to draw, elided when it did not fit even shrunk
    double scale = 1.0;        // the factor to draw the font at (minimumScale..1)
    double width = 0.0;        // the drawn width at that scale
    double letterSpacing = 0;  // pixels added after each character at the font's own size (< 0: tightened)

    // The font to draw with: the base font with the letter spacing.
    QFont font(const QFont& base) const;
    bool operator==(const FittedText&) const = default;
};

// A line of text shaped in a font (sized in pixels, as the kit makes them):
// its glyphs where QPainter::drawText puts them, and its width. Shaping
// costs more than the rest of drawing a short text, and a view draws the
// same texts paint after paint: a text is shaped once per font and kept (up
// to a bound, the least recently used going first), and measuring, fitting
// and drawing it again use the kept glyphs. Only the application's thread
// keeps them; elsewhere a text is shaped each time.
struct ShapedLine {
    // Placed about the baseline at the line's start.
    QList<QGlyphRun> runs;
    double width = 0.0;
};
ShapedLine shapedLine(const QString& text, const QFont& font);
// How many texts have been shaped so far (tests: what a paint shaped).
int shapings();
// Draws the text with its baseline at the origin in the painter's pen, as
// QPainter::drawText would in that font, from the kept glyphs.
void drawShapedLine(QPainter& painter, const QPointF& baselineOrigin, const QString& text, const QFont& font);

// How wide a text is in a font, measured as it is drawn (plain advances,
// or equal-width digits for a rolling figure).
using TextMeasure = double (*)(const QString& text, const QFont& font);
double plainWidth(const QString& text, const QFont& font);

FittedText fitText(const QString& text, const QFont& font, double width, double minimumScale,
                   Tightening tightening = Tightening::none, TextMeasure measure = plainWidth);
// The least width in which the text reads whole by the rule above: what a
// layout gives a text that must not be cut while it can give way.
double minimumFitWidth(const QString& text, const QFont& font, double minimumScale,
                       Tightening tightening = Tightening::none, TextMeasure measure = plainWidth);

// fitText for a text drawn on every frame: measuring shapes the text, so the
// fit is kept and worked out again only when the text, font, width,
// minimum scale or tightening changes.
class FittedTextCache {
public:
    const FittedText& fit(const QString& text, const QFont& font, double width, double minimumScale,
                          Tightening tightening = Tightening::none);
    // How many times it has measured.
    int measurements() const { return measurements_; }

private:
    QString text_;
    QFont font_;
    double width_ = 0.0;
    double minimumScale_ = 0.0;
    Tightening tightening_ = Tightening::none;
    FittedText fitted_;
    int measurements_ = 0;
};

// Draws one line of text in the rectangle by the rule above, aligned as
// given (Qt::AlignLeft/HCenter/Right with AlignVCenter/Top/Bottom); the text
// is drawn as plain text. Returns the rectangle the text took.
QRectF drawFittedText(QPainter& painter, const QRectF& rect, int alignment, const QString& text, const QFont& font,
                      const QColor& color, double minimumScale = 1.0, Tightening tightening = Tightening::none);
// The same with the fit already worked out.
QRectF drawFittedText(QPainter& painter, const QRectF& rect, int alignment, const FittedText& fitted, const QFont& font,
                      const QColor& color);

// Breaks a text into at most maxLines lines of the width (at word
// boundaries, or inside a word too long for a line); a text that needs more
// lines has its last line truncated with an ellipsis.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines);

// Equal-width digits: Qt 6.4 has no font-feature switch for them, so each
// digit gets a cell as wide as the widest digit; other characters keep
// their own advance.
double digitCellWidth(const QFont& font);
double equalDigitsWidth(const QString& text, const QFont& font);
// Draws the text from the baseline origin with equal-width digits.
void drawEqualDigits(QPainter& painter, const QPointF& baselineOrigin, const QString& text, const QFont& font);
// The pieces drawEqualDigits draws (each digit, each run of other
// characters) and where it draws each, for a text starting at originX.
struct PlacedPiece {
    QString text;
    double x;
};
std::vector<PlacedPiece> equalDigitsPieces(const QString& text, const QFont& font, double originX = 0.0);

// Qt's raster engine draws glyphs larger than 64 device pixels as filled
// outlines (those of QPainterPath::addText) instead of from its glyph cache.
// Whether this font in this painter is well inside that (a margin keeps
// clear of the engine's own rounding), so that filling the outlines oneself
// draws the same pixels.
bool drawnAsOutlines(const QFont& font, const QPainter& painter);

}  // namespace fonts
}  // namespace zembo

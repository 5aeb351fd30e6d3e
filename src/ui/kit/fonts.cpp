#include "ui/kit/fonts.h"

#include "ui/kit/application_cache.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zembo::fonts {

namespace {

const QString kInter = QStringLiteral("Inter");

QFont sized(const QString& family, double pixelSize, FontWeight weight) {
    QFont font(family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(qtWeight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString desktopSansFamily() {
    static const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return family;
}

}  // namespace

bool interInstalled() {
    static const bool installed = QFontDatabase::families().contains(kInter);
    return installed;
}

QFont::Weight qtWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::ultraLight: return QFont::ExtraLight;
        case FontWeight::thin: return QFont::Thin;
        case FontWeight::light: return QFont::Light;
        case FontWeight::regular: return QFont::Normal;
        case FontWeight::medium: return QFont::Medium;
        case FontWeight::semibold: return QFont::DemiBold;
        case FontWeight::bold: return QFont::Bold;
        case FontWeight::heavy: return QFont::ExtraBold;
        case FontWeight::black: return QFont::Black;
    }
    return QFont::Normal;
}

QFont font(double pixelSize, FontWeight weight, FontDesign design) {
    if (design == FontDesign::monospaced) {
        QFont font = sized(QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), pixelSize, weight);
        font.setStyleHint(QFont::Monospace);
        return font;
    }
    QFont font = sized(interInstalled() ? kInter : desktopSansFamily(), pixelSize, weight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont shareCardFont(double pixelSize, FontWeight weight) { return sized(kInter, pixelSize, weight); }

QFont FittedText::font(const QFont& base) const {
    if (letterSpacing == 0.0) return base;
    QFont spaced = base;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return spaced;
}

namespace {

// Texts shaped on the application's thread, by text and font.
struct ShapeKey {
    QString text;
    QFont font;
    bool operator==(const ShapeKey&) const = default;
};

size_t qHash(const ShapeKey& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.font); }

// The cache is bounded by the bytes its lines hold, not by their number: a
// long text holds several times what a figure does. What one kept line
// holds, near enough: the run's own objects (its glyph run, raw font and
// lists, with the cache's node and key, about 0.8 KB for a text of one run
// as measured), each glyph's index and position, and the text's characters.
constexpr qsizetype kLineBytes = 256;
constexpr qsizetype kRunBytes = 576;
constexpr qsizetype kGlyphBytes = sizeof(quint32) + sizeof(QPointF);

qsizetype keptBytes(const QString& text, const ShapedLine& line) {
    qsizetype bytes = kLineBytes + text.size() * qsizetype(sizeof(QChar));
    for (const QGlyphRun& run : line.runs) bytes += kRunBytes + run.glyphIndexes().size() * kGlyphBytes;
    return bytes;
}

// The whole panel, every page and period and the range picker, draws some
// 300 texts, about 300 KB of them; the rest is headroom for figures and
// times that change as the panel stays open.
constexpr qsizetype kKeptShapeBytes = 1024 * 1024;

std::atomic<int> gShapings = 0;

ShapedLine shape(const QString& text, const QFont& font) {
    gShapings.fetch_add(1, std::memory_order_relaxed);
    // Laid out as QPainter::drawText lays out a line from a point.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return {};
    // Glyphs placed about the baseline, as drawText places them.
    QList<QGlyphRun> runs = layout.glyphRuns();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions) position.ry() -= line.ascent();
        run.setPositions(positions);
    }
    return {std::move(runs), line.horizontalAdvance()};
}

}  // namespace

ShapedLine shapedLine(const QString& text, const QFont& font) {
    auto* kept = applicationCache<ShapeKey, ShapedLine, kKeptShapeBytes>();
    if (!kept) return shape(text, font);
    ShapeKey key{text, font};
    if (const ShapedLine* hit = kept->object(key)) return *hit;
    auto* made = new ShapedLine(shape(text, font));
    const ShapedLine result = *made;
    kept->insert(std::move(key), made, keptBytes(text, result));
    return result;
}

int shapings() { return gShapings.load(std::memory_order_relaxed); }

void drawShapedLine(QPainter& painter, const QPointF& baselineOrigin, const QString& text, const QFont& font) {
    // drawText starts the line at x in whole 64ths of a pixel (rounded
    // towards zero); so does this, so both put the glyphs on the same pixels.
    const QPointF origin(static_cast<int>(baselineOrigin.x() * 64.0) / 64.0, baselineOrigin.y());
    for (const QGlyphRun& run : shapedLine(text, font).runs) painter.drawGlyphRun(origin, run);
}

double plainWidth(const QString& text, const QFont& font) { return shapedLine(text, font).width; }

FittedText fitText(const QString& text, const QFont& font, double width, double minimumScale, Tightening tightening,
                   TextMeasure measure) {
    const double natural = measure(text, font);
    if (natural <= width + kFitTolerance) return {text, 1.0, natural};
    const double floor = std::clamp(minimumScale, 0.01, 1.0);
    if (width <= 0.0) return {QString(), floor, 0.0};
    const double scale = std::max(floor, width / natural);
    if (natural * scale <= width + kFitTolerance) return {text, scale, natural * scale};
    // At the smallest scale and still too wide: closer letters, where the
    // text allows it and that is enough.
    if (tightening == Tightening::allowed && natural * floor <= width * (1.0 + kTighteningFactor) + 1e-9) {
        // Letter spacing goes after every character; the width it takes per
        // pixel is measured, as the measure may set digits in cells.
        QFont spaced = font;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, -1.0);
        const double perPixel = natural - measure(text, spaced);
        if (perPixel > 0.0) {
            const double spacing = -(natural - width / floor) / perPixel;
            spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
            return {text, floor, measure(text, spaced) * floor, spacing};
        }
    }
    // Truncated at the smallest scale.
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width / scale);
    return {elided, scale, measure(elided, font) * scale};
}

double minimumFitWidth(const QString& text, const QFont& font, double minimumScale, Tightening tightening,
                       TextMeasure measure) {
    const double shrunk = measure(text, font) * std::clamp(minimumScale, 0.01, 1.0);
    return tightening == Tightening::allowed ? shrunk / (1.0 + kTighteningFactor) : shrunk;
}

const FittedText& FittedTextCache::fit(const QString& text, const QFont& font, double width, double minimumScale,
                                       Tightening tightening) {
    if (measurements_ > 0 && width == width_ && minimumScale == minimumScale_ && tightening == tightening_ &&
        text == text_ && font == font_) {
        return fitted_;
    }
    fitted_ = fitText(text, font, width, minimumScale, tightening);
    text_ = text;
    font_ = font;
    width_ = width;
    minimumScale_ = minimumScale;
    tightening_ = tightening;
    ++measurements_;
    return fitted_;
}

QRectF drawFittedText(QPainter& painter, const QRectF& rect, int alignment, const QString& text, const QFont& font,
                      const QColor& color, double minimumScale, Tightening tightening) {
    return drawFittedText(painter, rect, alignment, fitText(text, font, rect.width(), minimumScale, tightening), font,
                          color);
}

QRectF drawFittedText(QPainter& painter, const QRectF& rect, int alignment, const FittedText& fitted, const QFont& font,
                      const QColor& color) {
    if (fitted.text.isEmpty()) return {};
    const QFontMetricsF metrics(font);
    const double height = metrics.height() * fitted.scale;
    double x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - fitted.width / 2.0;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - fitted.width;
    double y = rect.center().y() - height / 2.0;
    if (alignment & Qt::AlignTop)
        y = rect.top();
    else if (alignment & Qt::AlignBottom)
        y = rect.bottom() - height;

    painter.save();
    painter.setPen(color);
    painter.translate(x, y);
    painter.scale(fitted.scale, fitted.scale);
    drawShapedLine(painter, QPointF(0.0, metrics.ascent()), fitted.text, fitted.font(font));
    painter.restore();
    return {x, y, fitted.width, height};
}

QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || maxLines <= 0) return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1.0, width));
        if (lines.size() == maxLines - 1) {
            // The last allowed line takes the rest of the text, truncated.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

double digitCellWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0.0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    }
    return widest;
}

namespace {

// Calls run(piece, isDigit) for each digit and for each stretch of other
// characters between them, so surrogate pairs and ligatures stay whole.
template <typename Run>
void forEachPiece(const QString& text, Run run) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isDigit()) continue;
        if (i > start) run(text.mid(start, i - start), false);
        run(text.mid(i, 1), true);
        start = i + 1;
    }
    if (start < text.size()) run(text.mid(start), false);
}

}  // namespace

double equalDigitsWidth(const QString& text, const QFont& font) {
    const double cell = digitCellWidth(font);
    double width = 0.0;
    forEachPiece(text, [&](const QString& piece, bool digit) { width += digit ? cell : plainWidth(piece, font); });
    return width;
}

std::vector<PlacedPiece> equalDigitsPieces(const QString& text, const QFont& font, double originX) {
    const double cell = digitCellWidth(font);
    std::vector<PlacedPiece> pieces;
    double x = originX;
    forEachPiece(text, [&](const QString& piece, bool digit) {
        const double advance = plainWidth(piece, font);
        const double width = digit ? cell : advance;
        pieces.push_back(PlacedPiece{piece, x + (width - advance) / 2.0});
        x += width;
    });
    return pieces;
}

void drawEqualDigits(QPainter& painter, const QPointF& baselineOrigin, const QString& text, const QFont& font) {
    for (const PlacedPiece& piece : equalDigitsPieces(text, font, baselineOrigin.x())) {
        drawShapedLine(painter, QPointF(piece.x, baselineOrigin.y()), piece.text, font);
    }
}

bool drawnAsOutlines(const QFont& font, const QPainter& painter) {
    constexpr double kCachedGlyphLimit = 64.0;
    constexpr double kMargin = 8.0;
    const double scale = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    return font.pixelSize() * scale >= kCachedGlyphLimit + kMargin;
}

}  // namespace zembo::fonts

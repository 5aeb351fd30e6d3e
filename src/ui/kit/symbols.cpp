/*
 * Symbols are read from a resource table that maps each name to an SVG and its options; the table
 * is parsed once and then shared. A symbol is first rendered as a square coverage mask for one
 * pixel size and weight, thickened and struck through as its entry asks. Masks are cached under a
 * mutex. image() then tints a copy of the mask, icon() keeps one icon per input set, and draw()
 * places the tinted image centred in a box.
 */
#include "ui/kit/symbols.h"

#include "ui/kit/drawing.h"
#include "ui/kit/kept_icons.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zembo::symbols {

namespace {

// One row of the symbol table: which SVG to render and how to transform it before masking.
struct Entry {
    QString file;         // resource path of the SVG
    double rotation = 0;  // degrees, clockwise
    double scale = 1;     // of the icon about its centre, within its box
    bool slash = false;
    bool unweighted = false;  // drawn at its weight already: never thickened
};

// Parsed on first call. Each line holds a name, the SVG base name and optional flags. A later line
// with the same name replaces an earlier one, and unknown flags are ignored. If the resource is
// missing, the table is empty and every name is unknown.
const QHash<QString, Entry>& table() {
    static const QHash<QString, Entry> entries = [] {
        QHash<QString, Entry> result;
        QFile file(QStringLiteral(":/zembo/symbols/symbols.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qWarning("Zembo symbols: the symbol table is missing from the resources");
            return result;
        }
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 2) continue;
            // A rotate= or scale= value that is not a number reads as 0.
            Entry entry{QStringLiteral(":/zembo/symbols/%1.svg").arg(fields[1])};
            for (qsizetype i = 2; i < fields.size(); ++i) {
                if (fields[i] == QLatin1String("slash"))
                    entry.slash = true;
                else if (fields[i] == QLatin1String("unweighted"))
                    entry.unweighted = true;
                else if (fields[i].startsWith(QLatin1String("rotate=")))
                    entry.rotation = fields[i].mid(7).toDouble();
                else if (fields[i].startsWith(QLatin1String("scale=")))
                    entry.scale = fields[i].mid(6).toDouble();
            }
            result.insert(fields[0], entry);
        }
        return result;
    }();
    return entries;
}

// How much a weight thickens the regular outline, as a fraction of the size.
// Filled symbols keep their shape: growing them would close their cut-outs.
double thickening(const QString& name, FontWeight weight) {
    if (name.endsWith(QLatin1String(".fill"))) return 0.0;
    switch (weight) {
        case FontWeight::semibold: return 0.012;
        case FontWeight::bold: return 0.02;
        case FontWeight::heavy: return 0.028;
        case FontWeight::black: return 0.036;
        default: return 0.0;
    }
}

// Strikes a symbol through from top left to bottom right, clearing a gap on
// either side of the stroke so that the stroke stays apart from the outline
// it crosses. Drawn after any thickening: weight never closes the gap.
void strikeThrough(QImage& shape) {
    // The mask is square, so its width sets every length. At 24 pixels the stroke is about 2.04
    // pixels wide, with a gap of 1.32 pixels cleared on each side.
    const double pixels = shape.width();
    const double line = pixels * 0.085;
    const double gap = std::max(1.0, pixels * 0.055);
    const QPointF from(pixels * 0.14, pixels * 0.1);
    const QPointF to(pixels * 0.86, pixels * 0.9);
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    // Clearing with a pen two gaps wider erases the outline under and beside the stroke; the
    // narrower stroke then fills the middle of that cleared band.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, line + 2 * gap, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(Qt::black, line, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
}

// The symbol's coverage at a pixel size: opaque where the symbol is.
QImage mask(const Entry& entry, int pixels, double growth) {
    QImage shape(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QSvgRenderer renderer(entry.file);
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        // Rotation and scale act about the box centre, so the symbol stays centred in its box.
        p.translate(pixels / 2.0, pixels / 2.0);
        p.rotate(entry.rotation);
        p.scale(entry.scale, entry.scale);
        p.translate(-pixels / 2.0, -pixels / 2.0);
        renderer.render(&p, QRectF(0, 0, pixels, pixels));
    }
    // Growth is in pixels. Semibold at 16 pixels gives 0.192, which is below the threshold, so the
    // outline is not thickened; at 17 pixels it gives 0.204 and is.
    if (growth >= 0.2) {
        // Heavier weights: the outline grown by drawing it shifted all around.
        QImage grown(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        QPainter p(&grown);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Eight copies offset by the growth at each 45 degrees, with the original on top, widen
        // every edge by about that many pixels.
        for (int step = 0; step < 8; ++step) {
            const double angle = step * M_PI / 4.0;
            p.drawImage(QPointF(growth * std::cos(angle), growth * std::sin(angle)), shape);
        }
        p.drawImage(QPointF(0, 0), shape);
        p.end();
        shape = grown;
    }
    if (entry.slash) strikeThrough(shape);
    return shape;
}

// The tint is applied after masking, so every tint of a name, size and weight shares one cached
// mask.
struct CacheKey {
    QString name;
    int pixels;
    FontWeight weight;
    bool operator==(const CacheKey&) const = default;
};
size_t qHash(const CacheKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.name, key.pixels, static_cast<int>(key.weight));
}

QImage cachedMask(const QString& name, const Entry& entry, int pixels, FontWeight weight) {
    static std::mutex mutex;
    // Cost is each mask's byte size, so about 4 MiB of masks stay cached. The mutex serialises
    // lookups, rendering and insertion.
    static QCache<CacheKey, QImage> cache(4 * 1024 * 1024);
    const CacheKey key{name, pixels, weight};
    std::lock_guard lock(mutex);
    if (const QImage* hit = cache.object(key)) return *hit;
    // The result is copied before insert, because the cache takes ownership and deletes a mask at
    // once if it alone exceeds the total cost. Unweighted entries always render with a growth of
    // 0.
    auto* made = new QImage(mask(entry, pixels, entry.unweighted ? 0.0 : thickening(name, weight) * pixels));
    const QImage result = *made;
    cache.insert(key, made, static_cast<int>(made->sizeInBytes()));
    return result;
}

}  // namespace

bool contains(const QString& name) { return table().contains(name); }

QStringList names() {
    QStringList list = table().keys();
    list.sort();
    return list;
}

QSizeF boxSize(double size) { return {size, size}; }

QImage image(const QString& name, double size, FontWeight weight, const QBrush& tint, double devicePixelRatio) {
    const auto it = table().constFind(name);
    if (it == table().constEnd() || size <= 0.0) return {};
    // Pixel size rounds to the nearest whole number and is at least 1: size 10 at ratio 1.25 gives
    // 13 pixels.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * devicePixelRatio)));
    QImage tinted = cachedMask(name, *it, pixels, weight);
    // Detaching gives this call its own pixels, so tinting never reaches the cached mask.
    tinted.detach();
    {
        QPainter p(&tinted);
        // SourceIn keeps the mask's coverage and takes colour from the tint. Scaling by
        // pixels/size puts the brush in logical box coordinates, so a gradient spans the box at
        // any ratio.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.scale(pixels / size, pixels / size);
        p.fillRect(QRectF(0, 0, size, size), tint);
    }
    // The ratio is set to pixels/size rather than the requested ratio, so rounding keeps the
    // logical size: 13 pixels over a size of 10 gives 1.3.
    tinted.setDevicePixelRatio(pixels / size);
    return tinted;
}

QIcon icon(const QString& name, double size, FontWeight weight, const QColor& tint, double devicePixelRatio) {
    // The key holds every input of image(), with the tint as hexadecimal RGBA, so each combination
    // is made only once.
    const QString key = QStringLiteral("symbol %1 %2 %3 %4 %5")
                            .arg(name)
                            .arg(size)
                            .arg(static_cast<int>(weight))
                            .arg(tint.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    return keptIcon(key, [&] { return QIcon(QPixmap::fromImage(image(name, size, weight, tint, devicePixelRatio))); });
}

bool draw(QPainter& painter, const QPointF& center, const QString& name, double size, FontWeight weight,
          const QBrush& tint) {
    // Rendered at the painter's device pixel ratio, then drawn into a size-by-size box centred on
    // the point.
    const QImage picture = image(name, size, weight, tint, drawing::devicePixelRatio(painter));
    if (picture.isNull()) return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(center.x() - size / 2.0, center.y() - size / 2.0, size, size), picture);
    painter.restore();
    return true;
}

// Only the rectangle's centre is used; the symbol keeps its own size and can overflow a smaller
// rectangle.
bool draw(QPainter& painter, const QRectF& rect, const QString& name, double size, FontWeight weight,
          const QBrush& tint) {
    return draw(painter, rect.center(), name, size, weight, tint);
}

}  // namespace zembo::symbols

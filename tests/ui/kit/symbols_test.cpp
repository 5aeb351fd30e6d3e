/*
 * Checks the symbol renderer from outside. Each name in the views' list must be known and must
 * render a square image in its tint. An unknown name must report false and leave no ink. Drawing
 * must centre the glyph on the given point at its logical size for both device pixel ratios.
 * Weight is checked by summing alpha, and the struck-through symbols by inkShape, which thresholds
 * the image and flood-fills it to count separate parts and measure how much of the ink is solid.
 */
#include "ui/kit/symbols.h"

#include "render_probe.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

namespace zembo {
namespace {

using testing::colorNear;
using testing::inkBounds;
using testing::pixelAt;

// Every symbol name the views draw: status item, panel pages and menus,
// charts, provider pill, speed test, share cards, tutorial and settings.
// clang-format off
const char* const kNamesTheViewsUse[] = {
    "antenna.radiowaves.left.and.right", "antenna.radiowaves.left.and.right.slash",
    "arrow.clockwise", "arrow.down", "arrow.down.circle.dotted", "arrow.down.circle.fill",
    "arrow.left.and.right", "arrow.right", "arrow.up", "arrow.up.and.down", "arrow.up.circle.dotted",
    "arrow.up.circle.fill", "arrow.up.right", "bell", "bolt.horizontal.fill", "cable.connector",
    "chart.bar", "chart.bar.fill", "chart.bar.xaxis", "chart.pie", "chart.pie.fill", "chart.xyaxis.line",
    "checkmark", "checkmark.circle.fill", "chevron.left", "chevron.right", "chevron.up.chevron.down",
    "clock", "cube", "doc.on.doc", "ellipsis.bubble.fill", "flame", "gauge.with.dots.needle.50percent",
    "gearshape", "gearshape.fill", "globe", "hand.draw.fill", "hand.point.up.left.fill", "hand.raised",
    "hand.tap.fill", "info.circle", "info.circle.fill", "location", "lock.fill", "network",
    "person.badge.clock", "personalhotspot", "point.3.connected.trianglepath.dotted", "power",
    "powermeter", "questionmark.circle", "scroll", "speedometer", "square.and.arrow.up", "timer",
    "wifi", "wifi.slash", "xmark", "xmark.circle.fill",
};
// clang-format on

TEST(Symbols, EveryNameTheViewsUseDrawsInItsTint) {
    const QColor tint(200, 30, 90);
    // SCOPED_TRACE tags every failure inside the loop with the current name, so a single bad entry
    // in the list shows up by name among the rest.
    for (const char* name : kNamesTheViewsUse) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(symbols::contains(QString::fromLatin1(name)));
        const QImage image = symbols::image(QString::fromLatin1(name), 20, FontWeight::regular, tint);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(20, 20));
        // The most covered pixel is well covered and has the tint's colour.
        QColor strongest(Qt::transparent);
        // Scans row by row for the pixel with the highest alpha, and ties keep the first one
        // found. Starting from transparent means an image with no ink leaves strongest at alpha 0,
        // which then fails the 160 check.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() > strongest.alpha()) strongest = image.pixelColor(x, y);
            }
        }
        EXPECT_GE(strongest.alpha(), 160);
        // Alpha is forced to full so colorNear, with a tolerance of 3, compares only the colour
        // channels with the opaque tint, and the pixel's partial coverage plays no part in the
        // comparison.
        strongest.setAlpha(255);
        EXPECT_TRUE(colorNear(strongest, tint, 3));
    }
}

TEST(Symbols, AnUnknownNameDrawsNothing) {
    EXPECT_FALSE(symbols::contains(QStringLiteral("no.such.symbol")));
    // Both entry points agree on an unknown name: image returns a null QImage and draw returns
    // false. drew starts true, so the later EXPECT_FALSE shows that draw actually ran and reported
    // failure.
    EXPECT_TRUE(symbols::image(QStringLiteral("no.such.symbol"), 20, FontWeight::bold, Qt::red).isNull());
    bool drew = true;
    const QImage image = snapshotPainting(QSize(30, 30), [&](QPainter& p) {
        drew = symbols::draw(p, QPointF(15, 15), QStringLiteral("no.such.symbol"), 20, FontWeight::bold, Qt::red);
    });
    EXPECT_FALSE(drew);
    EXPECT_TRUE(inkBounds(image, Qt::transparent).isEmpty());
}

TEST(Symbols, DrawsCentredAtItsSizeAndDevicePixelRatio) {
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = snapshotPainting(
            QSize(60, 60),
            [](QPainter& p) { symbols::draw(p, QPointF(30, 30), QStringLiteral("circle.test.fallback"), 20); }, ratio);
        // A name outside the set gets no placeholder glyph, and the canvas stays without ink at
        // both ratios.
        EXPECT_TRUE(inkBounds(image, Qt::transparent).isEmpty());
        const QImage drawn = snapshotPainting(
            QSize(60, 60),
            [](QPainter& p) {
                symbols::draw(p, QPointF(30, 30), QStringLiteral("checkmark.circle.fill"), 20, FontWeight::regular,
                              QColor(0, 120, 0));
            },
            ratio);
        // The expected centre (30, 30) and width 20 are the same at both ratios, so the check is
        // in logical pixels and a glyph that ignored the ratio would fail it. The tolerances of 1
        // and 1.5 leave room for antialiased edges.
        const QRectF ink = inkBounds(drawn, Qt::transparent);
        EXPECT_NEAR(ink.center().x(), 30, 1.0);
        EXPECT_NEAR(ink.center().y(), 30, 1.0);
        EXPECT_NEAR(ink.width(), 20, 1.5);
        // (30, 22) is 8 pixels above the centre, inside the 20-pixel span of the disc, and must
        // carry the fill colour within a tolerance of 2.
        EXPECT_TRUE(colorNear(pixelAt(drawn, QPointF(30, 22)), QColor(0, 120, 0), 2));
    }
}

TEST(Symbols, HeavierWeightsCoverMore) {
    auto coverage = [](FontWeight weight) {
        // Summing alphaF over the 24-pixel image gives the total ink in pixel units: a fully
        // opaque pixel adds 1 and half coverage adds 0.5. The strict less-than checks require each
        // heavier weight to add ink.
        const QImage image = symbols::image(QStringLiteral("wifi"), 24, weight, Qt::black);
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) sum += image.pixelColor(x, y).alphaF();
        }
        return sum;
    };
    EXPECT_LT(coverage(FontWeight::regular), coverage(FontWeight::semibold));
    EXPECT_LT(coverage(FontWeight::semibold), coverage(FontWeight::black));
}

// How a symbol image reads: its separate parts (groups of well-covered
// pixels that touch, also diagonally), and the share of its well-covered
// pixels that lie inside a solid patch (covered all around): strokes have
// few such pixels, blobs many.
struct InkShape {
    int parts = 0;
    double solidShare = 0.0;
};

// A pixel counts as ink when its alpha is 128 or more, and anything outside the image counts as no
// ink, so edge pixels can never be solid. Each inked pixel adds to covered, and also to solid if
// all nine pixels of its 3×3 block are ink. The first unseen pixel of a group starts a flood fill
// with an explicit stack over its eight neighbours, which marks the whole group seen so it counts
// once. Example: a filled 3×3 square gives covered 9, solid 1, solidShare about 0.11 and parts 1.
InkShape inkShape(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    auto inked = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && image.pixelColor(x, y).alpha() >= 128;
    };
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    InkShape shape;
    int covered = 0;
    int solid = 0;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (!inked(x0, y0)) continue;
            ++covered;
            bool surrounded = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) surrounded = surrounded && inked(x0 + dx, y0 + dy);
            }
            // The bool adds as 0 or 1. This count runs before the seen check, so pixels already
            // reached by an earlier flood fill are still counted.
            solid += surrounded;
            if (seen[static_cast<std::size_t>(y0 * w + x0)]) continue;
            ++shape.parts;
            std::vector<QPoint> stack{{x0, y0}};
            seen[static_cast<std::size_t>(y0 * w + x0)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = p.x() + dx;
                        const int y = p.y() + dy;
                        if (!inked(x, y) || seen[static_cast<std::size_t>(y * w + x)]) continue;
                        seen[static_cast<std::size_t>(y * w + x)] = 1;
                        stack.push_back({x, y});
                    }
                }
            }
        }
    }
    // An image with no ink gets a share of 0 instead of a division by zero, and its parts stay 0.
    shape.solidShare = covered > 0 ? static_cast<double>(solid) / covered : 0.0;
    return shape;
}

// Struck-through symbols at the sizes the empty states' tiles (18) and the
// network header (14) draw them, bold: the slash and the outline on either
// side of it stay apart, in strokes rather than blobs.
TEST(Symbols, SlashedSymbolsStayApartInStrokesAtTheirSizes) {
    for (const char* name : {"wifi.slash", "antenna.radiowaves.left.and.right.slash"}) {
        for (const double size : {14.0, 18.0}) {
            for (const double ratio : {1.0, 2.0}) {
                SCOPED_TRACE(::testing::Message() << name << " at " << size << " x" << ratio);
                const InkShape shape =
                    inkShape(symbols::image(QString::fromLatin1(name), size, FontWeight::bold, Qt::black, ratio));
                // Any count of 3 or more passes, and the solid share may reach 0.25.
                EXPECT_GE(shape.parts, 3);
                EXPECT_LE(shape.solidShare, 0.25);
            }
        }
    }
}

}  // namespace
}  // namespace zembo

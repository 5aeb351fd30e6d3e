/*
 * Turns design-space rectangles and text measurements into card placements and draws nothing
 * itself. headlineLayout and tileLayout each search down through font sizes with the caller's
 * MeasureAt, and then place the value, the unit and, for tiles, the title and badge.
 */
#include "ui/share/share_card_layout.h"

#include <QLocale>

namespace zembo::share_card {
namespace {

constexpr double kHeadlineMeasuredAbove = 168.0;
constexpr double kHeadlineStep = 4.0;
constexpr double kHeadlineWidthMargin = 82.0;
constexpr double kHeadlineMaxHeight = 312.0;
constexpr double kHeadlineGap = 20.0;
constexpr double kTileStep = 2.0;

}  // namespace

QRectF flipped(const QRectF& designRect) {
    // Example: the icon square {875, 665, 121, 121} becomes y = 819 - 665 - 121 = 33, so its top
    // edge sits 33 points below the card's top.
    return QRectF(designRect.x(), kDesignHeight - designRect.y() - designRect.height(), designRect.width(),
                  designRect.height());
}

QString dateText(Date date, const QTimeZone& timeZone) {
    // "AP" gives upper-case AM/PM, as the fixed English form has it.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(date.toQDateTime().toTimeZone(timeZone), QStringLiteral("d MMMM yyyy 'at' h:mm AP"));
}

double fittedHeadlineSize(double startSize, double maxWidth, double maxHeight, const MeasureAt& measure) {
    double size = startSize;
    while (size > kHeadlineMeasuredAbove) {
        const QSizeF measured = measure(size);
        if (measured.width() <= maxWidth && measured.height() <= maxHeight) {
            return size;
        }
        size -= kHeadlineStep;
    }
    return size;
}

HeadlineLayout headlineLayout(const QRectF& r, const MeasureAt& measureValue, double unitWidth) {
    HeadlineLayout layout;
    layout.valueSize =
        fittedHeadlineSize(kHeadlineStartSize, r.width() - kHeadlineWidthMargin, kHeadlineMaxHeight, measureValue);
    const double valueWidth = measureValue(layout.valueSize).width();
    const double pairWidth = valueWidth + kHeadlineGap + unitWidth;
    // Example: with r centred at x 500, a value 400 wide and a unit 100 wide, pairWidth is 520.
    // The value box then runs from 240 to 648 and the unit box starts at 668.
    layout.valueRect = QRectF(r.center().x() - pairWidth / 2, r.y() - 6, valueWidth + 8, 318);
    layout.unitRect = QRectF(layout.valueRect.right() + kHeadlineGap, r.y() + 178, unitWidth + 14, 76);
    return layout;
}

TileLayout tileLayout(const QRectF& r, const MeasureAt& measureValue, double unitWidth) {
    TileLayout layout;
    // QRectF's bottom() is y + height: the top edge in this y-up space.
    layout.titleRect = QRectF(r.x() + 32, r.bottom() - 68, r.width() - 112, 28);
    double size = kTileLargestValueSize;
    double valueWidth = measureValue(size).width();
    // Example: a 309-wide tile leaves 245 points of room. With a 40-point unit, the value must
    // measure at most 197, or the size drops by 2; it stops at 58 even when the pair is still
    // wider than the room.
    while (valueWidth + 8 + unitWidth > r.width() - 64 && size > kTileSmallestValueSize) {
        size -= kTileStep;
        valueWidth = measureValue(size).width();
    }
    layout.valueSize = size;
    layout.valueRect = QRectF(r.x() + 32, r.y() + 32, valueWidth + 6, 96);
    layout.unitRect = QRectF(r.x() + 32 + valueWidth + 8, r.y() + 39, unitWidth + 10, 34);
    layout.badgeRect = QRectF(r.right() - 79, r.bottom() - 79, 50, 50);
    layout.symbolRect = QRectF(layout.badgeRect.center().x() - 10, layout.badgeRect.center().y() - 10, 20, 20);
    return layout;
}

}  // namespace zembo::share_card

/*
 * Tests the share card's layout helpers with a linear text measure, so that every size and
 * position can be worked by hand. They cover the headline's shrinking fit and its centred value
 * and unit pair, the tile value's stepwise shrink and fixed part rectangles, the flip from y-up
 * design rectangles to image ones, and a date line in fixed English for the time zone given.
 */
#include "ui/share/share_card_layout.h"

#include "platform/calendar.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace zembo::share_card {
namespace {

// A face whose text is `perPoint` wide per point of size and 1.21 lines high.
MeasureAt linear(double perPoint, int* calls = nullptr) {
    // The call counter is captured by pointer, so a caller can see how many sizes were measured.
    return [perPoint, calls](double size) {
        if (calls) {
            ++*calls;
        }
        // Width grows with size at the given rate, and height is always 1.21 per point.
        return QSizeF(perPoint * size, 1.21 * size);
    };
}

// The size fits when it is at most 718 wide and 312 high. With 3.0 per point, 3 × 238 = 714 fits,
// but 242 gives 726.
TEST(ShareCardLayoutTest, HeadlineShrinksByFourAboveOneSixtyEight) {
    struct Case {
        const char* name;
        double start;
        double perPoint;
        double size;
    };
    const Case cases[] = {
        // 1.21 x 258 is just over 312: the height decides.
        {"short value", 334, 1.0, 254},
        {"width decides", 334, 3.0, 238},
        // Never fits: the loop ends on the first size at or below 168, unmeasured.
        {"too wide at every size", 334, 10.0, 166},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittedHeadlineSize(c.start, 718, 312, linear(c.perPoint)), c.size) << c.name;
    }
    // A start already at or below 168 is returned without a single measurement.
    int calls = 0;
    EXPECT_EQ(fittedHeadlineSize(168, 10, 10, linear(10, &calls)), 168);
    EXPECT_EQ(calls, 0);
}

// The value and unit are centred as one pair, with a 20-point gap between them, but the unit is
// drawn 28 past the value's text.
TEST(ShareCardLayoutTest, HeadlinePairIsCentredButTheUnitSitsEightFurther) {
    const QRectF r(122, 322, 800, 330);
    // 254 points at 0.4 per point: 101.6 wide.
    const HeadlineLayout layout = headlineLayout(r, linear(0.4), 60);
    EXPECT_EQ(layout.valueSize, 254);
    // Text width, gap and unit width: 181.6, so the value starts at 522 − 90.8 = 431.2.
    const double pair = 101.6 + 20 + 60;
    EXPECT_NEAR(layout.valueRect.x(), 522 - pair / 2, 1e-9);
    EXPECT_EQ(layout.valueRect.y(), 316);
    // The value rectangle is 8 wider than its 101.6-point text.
    EXPECT_NEAR(layout.valueRect.width(), 109.6, 1e-9);
    EXPECT_EQ(layout.valueRect.height(), 318);
    EXPECT_NEAR(layout.unitRect.x(), layout.valueRect.x() + 101.6 + 28, 1e-9);
    EXPECT_EQ(layout.unitRect.y(), 500);
    EXPECT_EQ(layout.unitRect.size(), QSizeF(74, 76));

    // Without a unit the gap still counts: the value sits 10 left of centre.
    const HeadlineLayout bare = headlineLayout(r, linear(0.4), 0);
    // With no unit the pair is 121.6 wide, so the value's centre lands at 522 − 10 = 512.
    EXPECT_NEAR(bare.valueRect.x() + 101.6 / 2, 512, 1e-9);
}

// The value starts at 88 and shrinks by 2 down to 58. At 2.5 per point, 78 gives 195 wide, while
// 80 gives 200 and does not fit.
TEST(ShareCardLayoutTest, TileValueShrinksByTwoFromEightyEightToFiftyEight) {
    struct Case {
        const char* name;
        double perPoint;
        double size;
    };
    const Case cases[] = {
        {"fits at once", 1.5, 88},
        {"shrinks until it fits", 2.5, 78},
        {"never below 58", 4.0, 58},
    };
    for (const Case& c : cases) {
        const TileLayout layout = tileLayout(kTileRects[0], linear(c.perPoint), 40);
        EXPECT_EQ(layout.valueSize, c.size) << c.name;
        // The unit starts 8 past the end of the value's text, with the value at x 82.
        EXPECT_NEAR(layout.unitRect.x(), 90 + c.perPoint * c.size, 1e-9) << c.name;
    }
    // The download tile's parts at their worked positions.
    const TileLayout download = tileLayout(kTileRects[0], linear(1.0), 40);
    EXPECT_EQ(download.titleRect, QRectF(82, 199, 197, 28));
    EXPECT_EQ(download.valueRect, QRectF(82, 73, 94, 96));
    EXPECT_EQ(download.unitRect, QRectF(178, 80, 50, 34));
    EXPECT_EQ(download.badgeRect, QRectF(280, 188, 50, 50));
    // The symbol sits inside its badge, inset 15 on each side: 280 + 15 = 295, and 50 − 30 = 20.
    EXPECT_EQ(download.symbolRect, QRectF(295, 203, 20, 20));
    const TileLayout latency = tileLayout(kTileRects[2], linear(1.0), 40);
    // The latency tile keeps the same badge and symbol offsets, moved 634 to the right.
    EXPECT_EQ(latency.badgeRect, QRectF(914, 188, 50, 50));
    EXPECT_EQ(latency.symbolRect, QRectF(929, 203, 20, 20));
}

TEST(ShareCardLayoutTest, DesignRectanglesFlipToTheImage) {
    // The new y is 819 − y − height: 819 − 731 − 42 = 46.
    EXPECT_EQ(flipped(QRectF(38, 731, 360, 42)), QRectF(38, 46, 360, 42));
    EXPECT_EQ(flipped(QRectF(0, 0, 1031, 819)), QRectF(0, 0, 1031, 819));
    EXPECT_EQ(flipped(kAppIconRect), QRectF(875, 33, 121, 121));
}

TEST(ShareCardLayoutTest, DateLineIsFixedEnglishWithUpperCaseAmPm) {
    const QTimeZone berlin("Europe/Berlin");
    const Calendar calendar(berlin);
    // A German default locale shows that the text ignores it. The previous locale is restored at
    // the end, and it still runs after a failed EXPECT.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(dateText(calendar.date(2026, 3, 5, 15, 7), berlin), "5 March 2026 at 3:07 PM");
    EXPECT_EQ(dateText(calendar.date(2026, 11, 30, 0, 5), berlin), "30 November 2026 at 12:05 AM");
    // The same instant reads in the zone given.
    EXPECT_EQ(dateText(calendar.date(2026, 3, 5, 15, 7), QTimeZone::utc()), "5 March 2026 at 2:07 PM");
    QLocale::setDefault(previous);
}

}  // namespace
}  // namespace zembo::share_card

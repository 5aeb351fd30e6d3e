/*
 * Checks the tooltip model: where the 200 × 92 card sits over a hovered chart point, how it is
 * pushed back inside a screen area, and which title, figures and text scales it shows for usage
 * and speed samples. Each test drives one free function with a table of inputs and exact expected
 * results.
 */
#include "ui/charts/chart_tooltip_model.h"

#include "platform/user_defaults.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// The expected frames fit left = host x + anchor x − 100 and top = host y + anchor y − 92 − 7. For
// example, anchor (150, 38) on a host at (500, 400) gives (550, 339). No case is clamped here, so
// a frame may start off screen.
TEST(ChartTooltipModelTest, FrameIsCentredOnTheAnchorAndSevenAbove) {
    struct Case {
        const char* name;
        QPointF anchor;
        QPointF hostTopLeft;
        QRect expected;
    };
    const QSizeF host(300, 92);
    const Case cases[] = {
        {"anchor at the host's top-left", {0, 0}, {500, 400}, QRect(400, 301, 200, 92)},
        {"bar top in the middle", {150, 38}, {500, 400}, QRect(550, 339, 200, 92)},
        {"screen's top-left corner: reaches past it", {0, 0}, {0, 0}, QRect(-100, -99, 200, 92)},
        {"screen's bottom-right corner (1920x1080)", {300, 92}, {1620, 988}, QRect(1820, 981, 200, 92)},
        {"anchor above the host (tall bar)", {20, -76}, {0, 200}, QRect(-80, 25, 200, 92)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chartTooltipFrame(c.anchor, host, c.hostTopLeft), c.expected) << c.name;
    }
}

// Each edge moves only as far as it must. 1180 + 200 overshoots 1280 by 100, giving x 1080, and
// 750 + 92 overshoots 800 by 42, giving y 708. A frame larger than the area is pinned to its
// top-left corner.
TEST(ChartTooltipModelTest, AFramePastTheAreaMovesTheLeastThatBringsItIn) {
    const QRect area(0, 24, 1280, 776);  // below a 24-pixel panel bar
    struct Case {
        const char* name;
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {"inside: as it is", QRect(500, 300, 200, 92), QRect(500, 300, 200, 92)},
        {"past the right edge", QRect(1180, 300, 200, 92), QRect(1080, 300, 200, 92)},
        {"past the left edge", QRect(-100, 300, 200, 92), QRect(0, 300, 200, 92)},
        {"above, under the panel bar", QRect(1200, 10, 200, 92), QRect(1080, 24, 200, 92)},
        {"past the bottom", QRect(300, 750, 200, 92), QRect(300, 708, 200, 92)},
        {"larger than the area", QRect(-50, -50, 1400, 900), QRect(0, 24, 1400, 900)},
    };
    for (const auto& c : cases) EXPECT_EQ(keptInArea(c.frame, area), c.expected) << c.name;
}

// The title figure is received plus sent, so 1.5 GB + 0.5 GB reads "2 GB", or "2000 MB" once the
// unit setting is megabytes. A range label replaces the hours taken from the label.
TEST(ChartTooltipModelTest, UsageFiguresInTheUsersUnit) {
    UserDefaults defaults;
    UsageSample sample{"14", 1'500'000'000, 500'000'000, std::nullopt, std::nullopt};
    ChartTooltipContent c = chartTooltipContent(sample, defaults);
    EXPECT_EQ(c.title, "14:00 - 16:00");  // no range label: the hours from the label
    EXPECT_EQ(c.titleFigure, "2 GB");
    EXPECT_DOUBLE_EQ(c.titleValue, 2);
    EXPECT_EQ(c.downloadFigure, "1.5 GB");
    EXPECT_EQ(c.uploadFigure, "500 MB");
    EXPECT_EQ(c.titleScale, 0.82);
    EXPECT_EQ(c.figureScale, 0.72);

    defaults.setString("Zembo.settings.usageUnits", "megabytes");
    sample.rangeLabel = QStringLiteral("Mar 3 - Mar 9");
    c = chartTooltipContent(sample, defaults);
    EXPECT_EQ(c.title, "Mar 3 - Mar 9");
    EXPECT_EQ(c.titleFigure, "2000 MB");
}

TEST(ChartTooltipModelTest, SpeedFiguresBlendDownloadAndUpload) {
    struct Case {
        double download, upload;
        const char* title;
    };
    // The expected titles fit 0.75 × download + 0.6 × upload: 75 + 30 = 105 Mbps, and 0.6 × 10 = 6
    // Mbps. A zero speed still prints in Kbps.
    const Case cases[] = {{0, 10, "6 Mbps"}, {0, 0, "0 Kbps"}, {100, 50, "105 Mbps"}, {1000, 500, "1.05 Gbps"}};
    for (const auto& c : cases) {
        SpeedSample s;
        s.label = "9";
        s.download = c.download;
        s.upload = c.upload;
        const ChartTooltipContent content = chartTooltipContent(s);
        EXPECT_EQ(content.titleFigure, c.title) << c.download << "/" << c.upload;
        EXPECT_EQ(content.title, "09:00 - 11:00");
        EXPECT_EQ(content.titleScale, 0.9);
        EXPECT_EQ(content.figureScale, 0.7);
    }
}

}  // namespace
}  // namespace zembo

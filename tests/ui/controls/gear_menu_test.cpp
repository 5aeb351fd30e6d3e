/*
 * Tests the gear button and menu widgets. GearMenuButton draws a tinted circle with a gear in the
 * scheme's colours, and on each click it calls its builder to make a fresh menu. makeGearMenu
 * turns model entries into QActions whose triggers report the chosen GearMenuAction and whose
 * palette follows the given scheme. Pixel checks run on a snapshot at scale 2 over the card
 * colour.
 */
#include "ui/controls/gear_menu.h"

#include "render_probe.h"
#include "ui/kit/theme.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::colorNear;
using testing::over;
using testing::pixelAt;

TEST(GearMenuButtonTest, TheCircleAndTheGearFollowTheScheme) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        testing::SchemeScope scope(scheme);
        // An empty builder is enough here, since nothing is clicked.
        GearMenuButton button({});
        const QColor card = theme::color(ThemeColor::panelCardBackground, scheme);
        // At scale 2.0, a 36-point button gives the 72-pixel image checked next.
        const QImage image = snapshotWidget(button, {}, 2.0, card);
        EXPECT_EQ(image.size(), QSize(72, 72));
        // The circle colour is translucent, so each expected pixel is the circle composited over
        // the card.
        const QColor circle = byScheme(scheme, theme::white(0.13), theme::black(0.04));
        // Inside the circle but outside the gear, and outside the circle.
        EXPECT_TRUE(colorNear(pixelAt(image, {6, 18}), over(circle, card)));
        EXPECT_TRUE(colorNear(pixelAt(image, {1, 1}), card));
        // The gear's solid ring, right of its hole, in the label colour.
        const QColor label = theme::color(ThemeColor::label, scheme);
        // Ink is searched only in the 20-pixel square at (8, 8), with a difference threshold of
        // 30. The centre and width below allow 1 and 2 pixels of slack.
        const QRectF ink = testing::inkBounds(image, over(circle, card), QRectF(8, 8, 20, 20), 30);
        EXPECT_NEAR(ink.center().x(), 18, 1);
        EXPECT_NEAR(ink.width(), 14, 2);
        // Samples just below the top of the ink, on the ring, with a looser colour tolerance of
        // 40.
        EXPECT_TRUE(colorNear(pixelAt(image, {18, ink.top() + 1.5}), over(label, over(circle, card)), 40));
    }
}

// The builder counts its calls and reads options by reference, so a chart style set after show()
// still reaches the menu. This proves the menu is built at the click.
TEST(GearMenuButtonTest, AClickOpensTheMenuBuiltAtThatMomentAndItsEntriesAct) {
    int builds = 0;
    std::vector<GearMenuAction> chosen;
    GearMenuOptions options;
    GearMenuButton button([&] {
        ++builds;
        return makeGearMenu(gearMenuEntries(options), [&](GearMenuAction a) { chosen.push_back(a); });
    });
    button.show();
    options.chartStyle = SpeedChartStyle::bar;
    QTest::mouseClick(&button, Qt::LeftButton);
    // ASSERT stops the test before the null menu would be dereferenced below.
    ASSERT_NE(button.openMenu(), nullptr);
    EXPECT_EQ(builds, 1);

    QStringList texts;
    for (QAction* action : button.openMenu()->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isCheckable());
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
    EXPECT_EQ(texts,
              QStringList({"Usage", "Speed", "Breakdown", "--", "Settings...", "--", "Show Tutorial", "--",
                           "Leave Feedback", "--", "Show line chart", "--", "Quit Zembo", "--", "Support Zembo"}));
    // Dividers are actions too, so index 10 is "Show line chart", the chart-style row. It reads
    // "line" because the style was set to bar.
    button.openMenu()->actions()[10]->trigger();
    button.openMenu()->actions().back()->trigger();
    EXPECT_EQ(chosen, (std::vector{GearMenuAction::toggleChartStyle, GearMenuAction::support}));
    // Closes the open menu before the button goes out of scope.
    button.openMenu()->close();
}

TEST(GearMenuButtonTest, TheMenuTakesTheViewsScheme) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // No action callback is given; only the palette is read.
        auto menu = makeGearMenu(gearMenuEntries({}), {}, scheme);
        const QColor background = theme::color(ThemeColor::windowBackground, scheme);
        EXPECT_TRUE(colorNear(menu->palette().color(QPalette::Window), background));
        // Text is expected as the label colour composited over the background, since the label
        // colour can carry alpha.
        EXPECT_TRUE(colorNear(menu->palette().color(QPalette::Text),
                              over(theme::color(ThemeColor::label, scheme), background)));
    }
}

}  // namespace
}  // namespace zembo

#include "ui/kit/theme.h"

#include "render_probe.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zembo {
namespace {

using testing::colorNear;

QPalette paletteWithWindow(const QColor& window) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

TEST(Appearance, SettingPicksTheSchemeAndSystemFollowsThePaletteLightness) {
    const QPalette darkPalette = paletteWithWindow(QColor(40, 40, 40));
    const QPalette lightPalette = paletteWithWindow(QColor(236, 236, 236));
    struct Case {
        const char* setting;
        ColorScheme onDarkPalette;
        ColorScheme onLightPalette;
    };
    // clang-format off
    const Case cases[] = {
        {"light", ColorScheme::light, ColorScheme::light},
        {"dark", ColorScheme::dark, ColorScheme::dark},
        {"system", ColorScheme::dark, ColorScheme::light},
        {"", ColorScheme::dark, ColorScheme::light},
        {"Dark", ColorScheme::dark, ColorScheme::light},  // the stored values are exact
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(Appearance::schemeFor(QString::fromLatin1(c.setting), darkPalette), c.onDarkPalette);
        EXPECT_EQ(Appearance::schemeFor(QString::fromLatin1(c.setting), lightPalette), c.onLightPalette);
    }
}

// The setting picks the scheme as it changes; "system" follows the
// desktop's palette as that changes.
TEST(Appearance, FollowsTheSettingAndTheDesktopPalette) {
    testing::SchemeScope restore(ColorScheme::light);
    const QPalette desktop = QGuiApplication::palette();
    // Each change reaches every widget, once.
    QWidget view;
    int changes = 0;
    onColorSchemeChange(view, [&] { ++changes; });
    Appearance appearance;
    appearance.followSetting(QStringLiteral("dark"));
    EXPECT_EQ(currentColorScheme(), ColorScheme::dark);
    appearance.followSetting(QStringLiteral("light"));
    EXPECT_EQ(currentColorScheme(), ColorScheme::light);
    appearance.followSetting(QStringLiteral("light"));
    EXPECT_EQ(changes, 2);  // a same value is no change

    appearance.followSetting(QStringLiteral("system"));
    QApplication::setPalette(paletteWithWindow(QColor(40, 40, 40)));
    EXPECT_EQ(currentColorScheme(), ColorScheme::dark);
    QApplication::setPalette(paletteWithWindow(QColor(236, 236, 236)));
    EXPECT_EQ(currentColorScheme(), ColorScheme::light);
    QApplication::setPalette(desktop);
}

// Every pop-up menu that sets no palette of its own, ours or one Qt makes,
// opens in the scheme: one made after a change in the new scheme, and one
// kept from before the change too. A menu that chose its palette keeps it.
TEST(Appearance, MenusOpenInTheScheme) {
    testing::SchemeScope restore(ColorScheme::light);
    // The window colour of a menu as it opens.
    auto background = [](QMenu& menu) {
        menu.popup(QPoint(100, 100));
        const QColor color = menu.palette().color(QPalette::Window);
        menu.close();
        return color;
    };
    auto ourMenu = [] {
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Copy Text"));
        return menu;
    };
    QLineEdit field;
    const std::function<std::unique_ptr<QMenu>()> makers[] = {
        ourMenu, [&] { return std::unique_ptr<QMenu>(field.createStandardContextMenu()); }};
    const std::unique_ptr<QMenu> kept = ourMenu();
    const std::unique_ptr<QMenu> chosen = ourMenu();
    chosen->setPalette(paletteWithWindow(Qt::red));

    Appearance appearance;
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        appearance.followSetting(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QColor window = theme::color(ThemeColor::windowBackground, scheme);
        for (const auto& make : makers) {
            const std::unique_ptr<QMenu> made = make();
            EXPECT_EQ(background(*made), window);
        }
        EXPECT_EQ(background(*kept), window);
        EXPECT_EQ(background(*chosen), QColor(Qt::red));
    }
}

// The tray icon's tooltip (and every help tag) is the desktop style's pale
// yellow unless told otherwise: it follows the scheme as the menus do.
TEST(Appearance, ToolTipsTakeTheScheme) {
    const testing::SchemeScope restore(ColorScheme::light);
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        setColorScheme(scheme);
        QToolTip::showText(QPoint(200, 200), QStringLiteral("0 KB"));
        QWidget* tip = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->inherits("QTipLabel") && window->isVisible()) tip = window;
        }
        ASSERT_NE(tip, nullptr);
        const QImage drawn = tip->grab().toImage();
        const QColor background = theme::color(ThemeColor::windowBackground, scheme);
        EXPECT_TRUE(colorNear(drawn.pixelColor(3, drawn.height() / 2), background, 2));
        QToolTip::hideText();
    }
}

TEST(Theme, ModelColoursResolveTheirRolesPerScheme) {
    EXPECT_TRUE(colorNear(theme::color(Color::systemColor(SystemColor::red), ColorScheme::light), QColor(255, 59, 48)));
    EXPECT_TRUE(colorNear(theme::color(Color::systemColor(SystemColor::red), ColorScheme::dark), QColor(255, 69, 58)));
    EXPECT_TRUE(
        colorNear(theme::color(Color::systemColor(SystemColor::cyan), ColorScheme::dark), QColor(90, 200, 245)));
    EXPECT_TRUE(colorNear(theme::color(Color::systemColor(SystemColor::secondaryLabel), ColorScheme::dark),
                          QColor(255, 255, 255, 140)));
    // A fixed palette colour is the same in both schemes.
    const Color blue = paletteBlue();
    EXPECT_EQ(theme::color(blue, ColorScheme::light), theme::color(blue, ColorScheme::dark));
    EXPECT_TRUE(colorNear(theme::color(blue, ColorScheme::light), QColor::fromRgbF(0.16f, 0.49f, 1.0f)));
}

TEST(Theme, ViewColourOpacitiesMultiply) {
    // A role's own alpha (label is 85 % black) times the view's opacity.
    EXPECT_TRUE(colorNear(theme::color(ViewColor::theme(ThemeColor::label, 0.62), ColorScheme::light),
                          QColor(0, 0, 0, qRound(0.85 * 0.62 * 255))));
    EXPECT_TRUE(colorNear(theme::color(ViewColor::white(0.09).withOpacity(0.5), ColorScheme::dark),
                          QColor(255, 255, 255, qRound(0.045 * 255))));
    EXPECT_EQ(theme::color(ViewColor::clear(), ColorScheme::dark).alpha(), 0);
}

}  // namespace
}  // namespace zembo

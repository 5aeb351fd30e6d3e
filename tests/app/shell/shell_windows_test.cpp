#include "app/shell/panel_window.h"
#include "app/shell/settings_window.h"
#include "desktop/desktop_integration.h"
#include "ui/kit/theme.h"
#include "ui/settings/zembo_settings_view.h"
#include "ui/share/share_presenter.h"
#include "ui/panel/panel_window_content.h"

#include "qt_printers.h"
#include "render_probe.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// Content of a fixed size, counting how often it was made.
struct Contents {
    std::unique_ptr<QWidget> make(QSize size) {
        ++made;
        auto widget = std::make_unique<QWidget>();
        widget->setFixedSize(size);
        last = widget.get();
        return widget;
    }
    int made = 0;
    QWidget* last = nullptr;
};

// Content that hears what its window tells it.
class ListeningContent final : public QWidget, public PanelWindowContent {
public:
    std::function<void()> onWillOpen;
    std::function<void()> onOpen;
    std::function<void()> onClose;

    void panelWindowWillOpen() override {
        if (onWillOpen) onWillOpen();
    }
    void panelWindowDidOpen() override {
        if (onOpen) onOpen();
    }
    void panelWindowDidClose() override {
        if (onClose) onClose();
    }
    void setPanelWindowPlacement(PanelWindowPlacement) override {}
    QPainterPath panelWindowOutline() const override { return {}; }
};

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Whether the window, with its frame, sits in the middle of the screen.
bool centred(const QWidget& window) {
    const QPoint offset = window.frameGeometry().center() - screenArea().center();
    return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

TEST(PanelWindowTest, OpensUnderTheIconAndMakesItsContentOnce) {
    Contents contents;
    DesktopIntegration desktop;
    PanelWindow window(desktop, [&] { return contents.make(QSize(360, 358)); });
    EXPECT_EQ(window.windowType(), Qt::Popup);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(contents.made, 0);  // nothing is built before the first opening
    int opened = 0;
    int closed = 0;
    QObject::connect(&window, &PanelWindow::opened, [&] { ++opened; });
    QObject::connect(&window, &PanelWindow::closed, [&] { ++closed; });

    const QRect area = screenArea();
    const QRect icon(area.center().x() - 11, area.top(), 22, 22);
    window.toggle(icon, QPoint());
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(360, 358));
    EXPECT_EQ(window.pos(), QPoint(icon.center().x() + 1 - 180, icon.bottom() + 1 + 4));
    window.toggle(icon, QPoint());
    EXPECT_FALSE(window.isVisible());
    window.open(icon, QPoint());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    window.open(icon, QPoint());
    EXPECT_EQ(contents.made, 1);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(closed, 2);

    // The content grows (a switch to the speed view): the panel stays centred under the icon.
    contents.last->setFixedSize(382, 369);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(382, 369); }, 5000));
    EXPECT_EQ(window.pos(), QPoint(icon.center().x() + 1 - 191, icon.bottom() + 1 + 4));
}

// The panel's content learns its openings and closings from the window itself.
TEST(PanelWindowTest, ContentSeesEachOpeningAndClosingOnce) {
    int opens = 0;
    int closes = 0;
    DesktopIntegration desktop;
    PanelWindow window(desktop, [&] {
        auto content = std::make_unique<ListeningContent>();
        content->setFixedSize(200, 100);
        content->onOpen = [&] { ++opens; };
        content->onClose = [&] { ++closes; };
        return content;
    });
    for (int round = 1; round <= 2; ++round) {
        window.open(QRect(10, 0, 22, 22), QPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return opens == round; }, 5000)) << round;
        window.hide();
        ASSERT_TRUE(QTest::qWaitFor([&] { return closes == round; }, 5000)) << round;
    }
    EXPECT_EQ(opens, 2);
}

// A click outside the panel (on the tray icon too) closes it as Escape
// does. That must not destroy its native window: every opening would then
// build a new one and leave behind what Qt had tied to the old one. A real
// close still succeeds: quitting closes every window and stops at one that
// refuses.
TEST(PanelWindowTest, AClickOutsideClosesThePanelAndKeepsItsNativeWindow) {
    Contents contents;
    DesktopIntegration desktop;
    PanelWindow window(desktop, [&] { return contents.make(QSize(200, 100)); });
    int closed = 0;
    QObject::connect(&window, &PanelWindow::closed, [&] { ++closed; });
    window.open(QRect(10, 0, 22, 22), QPoint());
    ASSERT_TRUE(window.isVisible());
    const WId native = window.winId();

    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed, 1);
    window.open(QRect(10, 0, 22, 22), QPoint());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.winId(), native);
    EXPECT_EQ(contents.made, 1);

    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

// One opening and one closing per change of the window's own state, other
// windows aside; the content hears of an opening while still hidden, in time
// to take its size, and a window that goes while open closes it at once.
TEST(PanelWindowTest, ContentHearsEachChangeOfItsOwnWindowOnce) {
    std::string calls;
    DesktopIntegration desktop;
    auto window = std::make_unique<PanelWindow>(desktop, [&] {
        auto content = std::make_unique<ListeningContent>();
        content->setFixedSize(200, 100);
        ListeningContent* shown = content.get();
        content->onWillOpen = [&calls, shown] {
            calls += shown->isVisible() ? '!' : 'w';
            shown->setFixedSize(382, 369);
        };
        content->onOpen = [&calls] { calls += 'o'; };
        content->onClose = [&calls] { calls += 'c'; };
        return content;
    });
    const QRect area = screenArea();
    const QRect icon(area.center().x() - 11, area.top(), 22, 22);
    QWidget other;
    other.show();

    window->open(icon, QPoint());
    EXPECT_EQ(window->size(), QSize(382, 369));
    EXPECT_EQ(window->pos(), QPoint(icon.center().x() + 1 - 191, icon.bottom() + 1 + 4));
    window->open(icon, QPoint());  // already open
    other.hide();
    EXPECT_EQ(calls, "wo");
    window->hide();
    EXPECT_EQ(calls, "woc");

    window->open(icon, QPoint());
    window.reset();
    EXPECT_EQ(calls, "wocwoc");
}

// Only what the content draws shows: no frame and no background of its own.
TEST(PanelWindowTest, ShowsOnlyWhatItsContentDraws) {
    DesktopIntegration desktop;
    PanelWindow window(desktop, [] { return std::make_unique<QWidget>(); });
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window.autoFillBackground());
}

TEST(PanelWindowTest, WithoutIconGeometryOpensAtTheCursor) {
    Contents contents;
    DesktopIntegration desktop;
    PanelWindow window(desktop, [&] { return contents.make(QSize(360, 358)); });
    const QRect area = screenArea();
    const QPoint cursor(area.center().x(), area.bottom() - 10);
    window.open(QRect(), cursor);
    EXPECT_EQ(window.pos(), QPoint(cursor.x() - 180, cursor.y() - 4 - 358));
}

TEST(SettingsWindowTest, KeptWhenClosedAndCentredWhenShown) {
    Contents contents;
    SettingsWindow window([&] { return contents.make(QSize(420, 300)); });
    EXPECT_EQ(window.windowTitle(), "Zembo Settings");
    EXPECT_EQ(contents.made, 0);

    window.open();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(420, 300));
    EXPECT_TRUE(centred(window)) << ::testing::PrintToString(window.frameGeometry()) << " in "
                                 << ::testing::PrintToString(screenArea());
    QWidget* content = contents.last;
    QPointer<QWidget> alive(content);

    window.move(3, 3);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(alive);
    window.open();
    EXPECT_EQ(window.content(), content);
    EXPECT_EQ(contents.made, 1);
    EXPECT_TRUE(centred(window)) << ::testing::PrintToString(window.frameGeometry()) << " in "
                                 << ::testing::PrintToString(screenArea());
}

TEST(SettingsWindowTest, TaskbarPresenceFollowsTheShowInDockSetting) {
    Contents contents;
    SettingsWindow window([&] { return contents.make(QSize(200, 100)); });
    EXPECT_FALSE(window.isShownInTaskbar());
    EXPECT_EQ(window.windowType(), Qt::Tool);
    window.open();
    window.setShownInTaskbar(true);
    EXPECT_EQ(window.windowType(), Qt::Window);
    EXPECT_TRUE(window.isVisible());  // changing the kind of window does not close it
    window.setShownInTaskbar(false);
    EXPECT_EQ(window.windowType(), Qt::Tool);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Zembo Settings");
}

// The save dialogs open in the appearance the user chose, whatever the
// desktop's own lightness: a light dialog over a dark program is a fault.
TEST(FileDialogTest, SaveDialogsFollowTheAppearance) {
    struct Dialog {
        const char* name;
        std::function<std::unique_ptr<QFileDialog>()> make;
    };
    DesktopIntegration desktop;
    const Dialog dialogs[] = {
        {"Export CSV", [] { return ZemboSettingsView::exportDialog(nullptr, QStringLiteral("usage.csv")); }},
        {"Save Image",
         [&desktop] {
             return QtShareDesktop(desktop, [] { return QDir::tempPath(); })
                 .saveImageDialog(QStringLiteral("/tmp/Zembo-Speed-Test-X.png"), nullptr);
         }},
    };
    // The desktop here is light (the offscreen platform's palette).
    ASSERT_EQ(Appearance::schemeFor(QStringLiteral("system"), QGuiApplication::palette()), ColorScheme::light);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const testing::SchemeScope chosen(scheme);
        for (const Dialog& d : dialogs) {
            SCOPED_TRACE(std::string(d.name) + (scheme == ColorScheme::dark ? " in dark" : " in light"));
            const std::unique_ptr<QFileDialog> dialog = d.make();
            dialog->resize(640, 420);
            const QImage picture = dialog->grab().toImage();
            // The dialog's own background, and a field's, at the corner of its window.
            for (const QColor& colour : {picture.pixelColor(2, 2), dialog->palette().color(QPalette::Base),
                                         dialog->palette().color(QPalette::Window)}) {
                EXPECT_EQ(colour.lightnessF() < 0.5, scheme == ColorScheme::dark) << qPrintable(colour.name());
            }
            // Its texts stand out from that background.
            const QPalette& palette = dialog->palette();
            EXPECT_GT(std::abs(palette.color(QPalette::Text).lightnessF() - palette.color(QPalette::Base).lightnessF()),
                      0.5);
        }
    }
}

}  // namespace
}  // namespace zembo

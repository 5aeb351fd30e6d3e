// The panel's window and the provider's details card as the tray program
// shows them: the shell with the real panel, on the program's private Xvfb
// (no compositor), read back from the screen. Skipped without Xvfb.
#include "desktop/x11_connection.h"
#include "app/shell/zembo_mac_app.h"
#include "shell_with_panel.h"
#include "platform/settings_keys.h"
#include "ui/kit/drawing.h"
#include "ui/kit/motion.h"
#include "ui/kit/widget_snapshot.h"
#include "ui/kit/window_shape.h"
#include "ui/panel/menu_bar_panel.h"
#include "ui/panel/menu_bar_panel_controller.h"
#include "ui/panel/panel_page.h"
#include "ui/provider/carrier_pill.h"
#include "ui/provider/provider_details_tooltip_model.h"
#include "ui/provider/provider_tooltip_window.h"
#include "x11_test_server.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>
#include <QVariantAnimation>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zembo {
namespace {

// Where the server shows a window, in the screen's pixels.
QRect onScreen(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    const auto geometry = owned(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window.windowHandle()->winId())), nullptr));
    return geometry ? QRect(geometry->x, geometry->y, geometry->width, geometry->height) : QRect();
}

bool sameColor(QRgb a, QRgb b, int tolerance = 0) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

const char* schemeName(ColorScheme scheme) { return scheme == ColorScheme::dark ? "dark" : "light"; }

// The tray program's shell with the real panel, opened as from a tray at
// the top right of the screen (the cursor stands in for the icon).
class ShellOnX11 : public ::testing::Test, protected testing::ShellWithPanel {
protected:
    void SetUp() override {
        if (!testing::onPrivateXServer()) GTEST_SKIP() << "Xvfb is not installed";
    }

    std::unique_ptr<ZemboMacApp> openApp(ColorScheme scheme) {
        defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        defaults.setString(keys::settings::appearance, QString::fromLatin1(schemeName(scheme)));
        ZemboTelemetry telemetry;
        telemetry.currentNetwork.name = QStringLiteral("Office");
        telemetry.currentNetwork.carrier = QStringLiteral("Fiber");
        store.publish(telemetry);
        auto app = makeApp();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCursor::setPos(screen.right() - 10, screen.top() + 10);
        app->openPanel();
        scheduler.runPosted();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&app->panelWindow()));
        waitUntilDrawn(app->panelWindow());
        return app;
    }

    static MenuBarPanel& panelOf(ZemboMacApp& app) { return *qobject_cast<MenuBarPanel*>(app.panelWindow().content()); }

    // Until the screen shows the window's middle drawn over the desktop.
    static void waitUntilDrawn(QWidget& window) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QRect area = onScreen(window);
                const QImage middle = testing::screenPixels(QRect(area.center(), QSize(1, 1)));
                return !middle.isNull() && !sameColor(middle.pixel(0, 0), testing::desktopColor().rgb());
            },
            5000));
    }
};

ProviderTooltipWindow* shownCard() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* card = qobject_cast<ProviderTooltipWindow*>(window); card && card->isVisible()) return card;
    }
    return nullptr;
}

// Along its outline the card's window shows exactly what the card draws as
// its face and, where it draws nothing or only partly, what lies beneath
// it: a black square outside the outline, or a dark fringe along it, is
// the fault. Checked at the four corners, a corner's radius square each.
void expectCornersShowWhatLiesBeneath(QWidget& window, const QImage& beneath, const QPoint& beneathOrigin,
                                      double radius) {
    const QRect area = onScreen(window);
    const QImage shown = testing::screenPixels(area);
    // Drawn without the cut, as the window's own paint makes it.
    const QImage drawn = grabDrawn(window).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), area.size());
    // The face may be a little clear itself (a material); without a
    // compositor a kept pixel shows its colour over black.
    const int face = qAlpha(drawn.pixel(drawn.rect().center()));
    const int side = static_cast<int>(std::ceil(radius * window.devicePixelRatioF()));
    int wrong = 0;
    for (const QPoint corner : {QPoint(0, 0), QPoint(area.width() - side, 0), QPoint(0, area.height() - side),
                                QPoint(area.width() - side, area.height() - side)}) {
        for (int y = corner.y(); y < corner.y() + side; ++y) {
            for (int x = corner.x(); x < corner.x() + side; ++x) {
                const QRgb ink = drawn.pixel(x, y);
                const QPoint under = area.topLeft() + QPoint(x, y) - beneathOrigin;
                const QRgb expected = qAlpha(ink) >= face - 2 ? qPremultiply(ink) : beneath.pixel(under);
                if (!sameColor(shown.pixel(x, y), expected, 2) && wrong++ < 3) {
                    ADD_FAILURE() << "screen pixel (" << area.x() + x << ", " << area.y() + y << ") shows "
                                  << qPrintable(QColor(shown.pixel(x, y)).name()) << ", not "
                                  << qPrintable(QColor(expected).name()) << " (drawn with alpha " << qAlpha(ink) << ")";
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The card opened from the provider pill keeps its rounded corners where no
// compositor runs, light and dark, at its first showing and when shown
// again (the program makes it once and keeps it), and so does the panel.
TEST_F(ShellOnX11, WithoutACompositorThePanelAndTheDetailsCardKeepTheirRoundedCorners) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        auto app = openApp(scheme);
        QWidget& panelWindow = app->panelWindow();
        {
            SCOPED_TRACE("the panel");
            const QRect panelArea = onScreen(panelWindow);
            QImage desktop(panelArea.size(), QImage::Format_RGB32);
            desktop.fill(testing::desktopColor());
            expectCornersShowWhatLiesBeneath(panelWindow, desktop, panelArea.topLeft(), PanelPage::kCornerRadius);
        }

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect screenPixels(screen.topLeft(), screen.size() * panelWindow.devicePixelRatioF());
        const QImage beforeCard = testing::screenPixels(screenPixels);
        auto* pill = panelOf(*app).findChild<CarrierPill*>();
        ASSERT_NE(pill, nullptr);
        for (const char* showing : {"first showing", "shown again"}) {
            SCOPED_TRACE(showing);
            pill->click();
            ASSERT_TRUE(QTest::qWaitFor([] { return shownCard() != nullptr; }, 5000));
            ProviderTooltipWindow* card = shownCard();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
            waitUntilDrawn(*card);
            // The card hangs over the panel's edge: beneath its corners lie
            // the panel and the desktop.
            EXPECT_TRUE(onScreen(*card).intersects(onScreen(panelWindow)));
            expectCornersShowWhatLiesBeneath(*card, beforeCard, screenPixels.topLeft(),
                                             ProviderDetailsTooltipModel::kCornerRadius);
            pill->click();
            ASSERT_TRUE(QTest::qWaitFor([] { return shownCard() == nullptr; }, 5000));
        }
    }
}

// What the screen shows while the panel switches pages: a frame read before
// every event the panel's window and its content take, and right after the
// switch and the slide's end, before the event loop runs again.
class SwitchFrames final : public QObject {
public:
    SwitchFrames(QWidget& window, QWidget& content, QRect area) : window_(window), content_(content), area_(area) {
        for (QObject* watched : std::initializer_list<QObject*>{&window, window.windowHandle(), &content}) {
            watched->installEventFilter(this);
        }
    }
    void take() {
        frames.push_back(testing::screenPixels(area_));
        places.push_back(onScreen(window_));
    }
    std::vector<QImage> frames;
    // Where the window was as each frame was taken.
    std::vector<QRect> places;
    int contentPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        take();
        if (watched == &content_ && event->type() == QEvent::Paint) ++contentPaints;
        return false;
    }

private:
    QWidget& window_;
    QWidget& content_;
    QRect area_;
};

// A switch to a page of another size changes the window's size and place.
// No frame of it shows what the pages do not draw: no black (a transparent
// pixel without a compositor), whichever way the size changes; the page
// that leaves keeps its card whole where it was until its fade ends, and
// the arriving page's card is whole where it stays.
TEST_F(ShellOnX11, WithoutACompositorNoFrameOfASwitchShowsWhatThePagesDoNotDraw) {
    motion::setEnabled(true);
    struct MotionOff {
        ~MotionOff() { motion::setEnabled(false); }
    } off;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        auto app = openApp(scheme);
        QWidget& window = app->panelWindow();
        MenuBarPanel& panel = panelOf(*app);
        const double ratio = window.devicePixelRatioF();
        // The screen's top right corner, where the panel hangs from the tray.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect screenPixels(screen.topLeft(), screen.size() * ratio);
        const QRect whole =
            QRect(screenPixels.topRight() - QPoint(static_cast<int>(440 * ratio) - 1, 0), QSize(440, 440) * ratio)
                .intersected(screenPixels);
        for (const ZemboPanelView view : {ZemboPanelView::speed, ZemboPanelView::usage}) {
            SCOPED_TRACE(view == ZemboPanelView::speed ? "to the wider speed page" : "back to the usage page");
            const QRect before = onScreen(window);
            ASSERT_TRUE(whole.contains(before));
            SwitchFrames frames(window, panel, whole);
            panel.controller().switchPanel(view);
            frames.take();
            auto* slide = panel.findChild<QVariantAnimation*>();
            ASSERT_NE(slide, nullptr);
            int paintsAtEnd = -1;
            QObject::connect(slide, &QVariantAnimation::finished, [&] {
                frames.take();
                paintsAtEnd = frames.contentPaints;
            });
            ASSERT_TRUE(QTest::qWaitFor([&] { return paintsAtEnd >= 0; }, 5000));
            // The frames that follow the end, until the panel has drawn itself at its new size.
            EXPECT_TRUE(QTest::qWaitFor([&] { return frames.contentPaints > paintsAtEnd; }, 5000));
            frames.take();
            const QRect after = onScreen(window);
            ASSERT_TRUE(whole.contains(after));
            ASSERT_EQ(after.size(), (view == ZemboPanelView::speed ? QSize(382, 369) : QSize(360, 358)) * ratio);

            auto card = [&](const QRect& page) {
                return coveredDevicePixels(
                           drawing::roundedRect(QRectF(QPointF(), page.size() / ratio), PanelPage::kCornerRadius),
                           page.size() / ratio, ratio)
                    .translated(page.topLeft() - whole.topLeft());
            };
            const QRegion leaving = card(before);
            const QRegion arrived = card(after);
            // The pages draw black themselves (text, a badge's letter): only
            // the panel's edge must never be black. The pages keep inside
            // their padding, also as they slide.
            const int edge = static_cast<int>(4 * ratio);
            const QRect inside = before.united(after).adjusted(edge, edge, -edge, -edge).translated(-whole.topLeft());
            int black = 0;
            int uncovered = 0;
            for (size_t f = 0; f < frames.frames.size(); ++f) {
                const QImage& frame = frames.frames[f];
                ASSERT_FALSE(frame.isNull());
                for (int y = 0; y < frame.height(); ++y) {
                    for (int x = 0; x < frame.width(); ++x) {
                        const QRgb pixel = frame.pixel(x, y);
                        if (!inside.contains(x, y) && sameColor(pixel, qRgb(0, 0, 0)) && black++ < 3) {
                            ADD_FAILURE() << "frame " << f << " shows black at (" << whole.x() + x << ", "
                                          << whole.y() + y << ")";
                        }
                        // The leaving page's card is whole while the window holds it.
                        const bool holdsLeaving = frames.places[f].contains(before);
                        const QRegion& card = holdsLeaving ? leaving : arrived;
                        if (sameColor(pixel, testing::desktopColor().rgb()) && card.contains(QPoint(x, y)) &&
                            uncovered++ < 3) {
                            ADD_FAILURE()
                                << "frame " << f << " shows the desktop at (" << whole.x() + x << ", " << whole.y() + y
                                << "), inside the " << (holdsLeaving ? "leaving" : "arrived") << " page's card";
                        }
                    }
                }
            }
            EXPECT_EQ(black, 0) << frames.frames.size() << " frames";
            EXPECT_EQ(uncovered, 0) << frames.frames.size() << " frames";
        }
    }
}

}  // namespace
}  // namespace zembo

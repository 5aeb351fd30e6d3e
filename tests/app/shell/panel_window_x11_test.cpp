// The panel's window and the provider's details card as the tray program
// shows them: the shell with the real panel, on the program's private Xvfb
// (no compositor), read back from the screen. Skipped without Xvfb.
#include "desktop/x11_connection.h"
#include "app/shell/zembo_tray_app.h"
#include "shell_with_panel.h"
#include "platform/settings_keys.h"
#include "ui/kit/drawing.h"
#include "ui/kit/marquee_text.h"
#include "ui/kit/motion.h"
#include "ui/kit/widget_snapshot.h"
#include "ui/kit/window_shape.h"
#include "ui/panel/tray_panel.h"
#include "ui/panel/tray_panel_controller.h"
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
#include <string>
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

    // `provider`: the name the provider pill shows (none: the carrier's).
    std::unique_ptr<ZemboTrayApp> openApp(ColorScheme scheme, const QString& provider = {}) {
        defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        defaults.setString(keys::settings::appearance, QString::fromLatin1(schemeName(scheme)));
        ZemboTelemetry telemetry;
        telemetry.currentNetwork.name = QStringLiteral("Office");
        telemetry.currentNetwork.carrier = QStringLiteral("Fiber");
        if (!provider.isEmpty()) telemetry.providerDetails.displayName = provider;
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

    // The panel's queued work, then the window system's answers to it.
    void runPostedThenEvents() {
        scheduler.runPosted();
        QCoreApplication::processEvents();
    }

    static TrayPanel& panelOf(ZemboTrayApp& app) { return *qobject_cast<TrayPanel*>(app.panelWindow().content()); }

    // With the slides between pages on, light and dark: the panel opened
    // on the usage page switches to the wider speed page, then back; the
    // check makes each switch, given the page it switches to.
    using SwitchCheck = std::function<void(QWidget& window, TrayPanel& panel, ZemboPanelView view)>;
    void forEachSwitch(const QString& provider, const SwitchCheck& check) {
        motion::setEnabled(true);
        struct MotionOff {
            ~MotionOff() { motion::setEnabled(false); }
        } off;
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            SCOPED_TRACE(schemeName(scheme));
            auto app = openApp(scheme, provider);
            for (const ZemboPanelView view : {ZemboPanelView::speed, ZemboPanelView::usage}) {
                SCOPED_TRACE(view == ZemboPanelView::speed ? "to the wider speed page" : "back to the usage page");
                check(app->panelWindow(), panelOf(*app), view);
                if (HasFatalFailure()) return;
            }
        }
    }

    // Until the screen shows the window's middle drawn over the desktop.
    static void waitUntilDrawn(QWidget& window) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QRect area = onScreen(window);
                const QImage middle = testing::screenPixels(QRect(area.center(), QSize(1, 1)));
                return !middle.isNull() && !sameColor(middle.pixel(0, 0), testing::desktopColor().rgb());
            },
            30000));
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
            // The pill's card comes and goes in a task on the panel's scheduler.
            ASSERT_TRUE(QTest::qWaitFor([&] { return runPostedThenEvents(), shownCard() != nullptr; }, 30000));
            ProviderTooltipWindow* card = shownCard();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
            waitUntilDrawn(*card);
            // The card hangs over the panel's edge: beneath its corners lie
            // the panel and the desktop.
            EXPECT_TRUE(onScreen(*card).intersects(onScreen(panelWindow)));
            expectCornersShowWhatLiesBeneath(*card, beforeCard, screenPixels.topLeft(),
                                             ProviderDetailsTooltipModel::kCornerRadius);
            pill->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return runPostedThenEvents(), shownCard() == nullptr; }, 30000));
        }
    }
}

// What the screen shows while the panel switches pages: a frame read before
// the switch, before every event the panel's window and its content take,
// and right after the switch and the slide's end, before the event loop
// runs again.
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
        paints.push_back(contentPaints);
    }
    std::vector<QImage> frames;
    // Where the window was as each frame was taken, and how often the
    // content had painted by then.
    std::vector<QRect> places;
    std::vector<int> paints;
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

// The screen's pixels at its top right corner, where the panel hangs from
// the tray: the frames' area.
QRect panelCorner(QWidget& window) {
    const double ratio = window.devicePixelRatioF();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect screenPixels(screen.topLeft(), screen.size() * ratio);
    return QRect(screenPixels.topRight() - QPoint(static_cast<int>(440 * ratio) - 1, 0), QSize(440, 440) * ratio)
        .intersected(screenPixels);
}

// Switches the panel to the view, recording the frames until the panel has
// drawn itself after the slide, at its new size.
void recordSwitch(TrayPanel& panel, SwitchFrames& frames, ZemboPanelView view) {
    frames.take();
    panel.controller().switchPanel(view);
    frames.take();
    auto* slide = panel.findChild<QVariantAnimation*>();
    ASSERT_NE(slide, nullptr);
    int paintsAtEnd = -1;
    QObject::connect(slide, &QVariantAnimation::finished, [&] {
        frames.take();
        paintsAtEnd = frames.contentPaints;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return paintsAtEnd >= 0; }, 30000));
    // The frames that follow the end, until the panel has drawn itself at its new size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.contentPaints > paintsAtEnd; }, 30000));
    frames.take();
}

// The device pixels the card of a panel at the place covers, in the frames' area.
QRegion cardAt(const QRect& place, const QRect& area, double ratio) {
    return coveredDevicePixels(drawing::roundedRect(QRectF(QPointF(), place.size() / ratio), PanelPage::kCornerRadius),
                               place.size() / ratio, ratio)
        .translated(place.topLeft() - area.topLeft());
}

// A switch to a page of another size changes the window's size and place.
// No frame of it shows what the pages do not draw: no black (a transparent
// pixel without a compositor), whichever way the size changes; the page
// that leaves keeps its card whole where it was until its fade ends, and
// the arriving page's card is whole where it stays.
TEST_F(ShellOnX11, WithoutACompositorNoFrameOfASwitchShowsWhatThePagesDoNotDraw) {
    forEachSwitch({}, [](QWidget& window, TrayPanel& panel, ZemboPanelView view) {
        const double ratio = window.devicePixelRatioF();
        const QRect whole = panelCorner(window);
        const QRect before = onScreen(window);
        ASSERT_TRUE(whole.contains(before));
        SwitchFrames frames(window, panel, whole);
        ASSERT_NO_FATAL_FAILURE(recordSwitch(panel, frames, view));
        const QRect after = onScreen(window);
        ASSERT_TRUE(whole.contains(after));
        ASSERT_EQ(after.size(), (view == ZemboPanelView::speed ? QSize(382, 369) : QSize(360, 358)) * ratio);

        const QRegion leaving = cardAt(before, whole, ratio);
        const QRegion arrived = cardAt(after, whole, ratio);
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
                        ADD_FAILURE() << "frame " << f << " shows black at (" << whole.x() + x << ", " << whole.y() + y
                                      << ")";
                    }
                    // The leaving page's card is whole while the window holds it.
                    const bool holdsLeaving = frames.places[f].contains(before);
                    const QRegion& card = holdsLeaving ? leaving : arrived;
                    if (sameColor(pixel, testing::desktopColor().rgb()) && card.contains(QPoint(x, y)) &&
                        uncovered++ < 3) {
                        ADD_FAILURE() << "frame " << f << " shows the desktop at (" << whole.x() + x << ", "
                                      << whole.y() + y << "), inside the " << (holdsLeaving ? "leaving" : "arrived")
                                      << " page's card";
                    }
                }
            }
        }
        EXPECT_EQ(black, 0) << frames.frames.size() << " frames";
        EXPECT_EQ(uncovered, 0) << frames.frames.size() << " frames";
    });
}

// The X windows inside the window's own: a scrolling name's surface.
int childWindows(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    const auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, x11WindowOf(&window)), nullptr));
    return tree ? xcb_query_tree_children_length(tree.get()) : 0;
}

// Whether the picture shows some text: more than one colour, far apart.
bool showsText(const QImage& picture) {
    int lightest = 0;
    int darkest = 255;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            lightest = std::max(lightest, qGray(picture.pixel(x, y)));
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        }
    }
    return lightest - darkest >= 64;
}

// The frame shows the region as the earlier one did (the frames' area at `origin` on the screen).
void expectSamePixels(const QImage& frame, const QImage& earlier, const QRegion& region, QPoint origin) {
    int changed = 0;
    for (const QRect& rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (frame.pixel(x, y) != earlier.pixel(x, y) && changed++ < 3) {
                    ADD_FAILURE() << "(" << origin.x() + x << ", " << origin.y() + y << ") shows "
                                  << qPrintable(QColor(frame.pixel(x, y)).name()) << ", not "
                                  << qPrintable(QColor(earlier.pixel(x, y)).name());
                }
            }
        }
    }
    EXPECT_EQ(changed, 0);
}

// A provider's name too long for the pill scrolls on a surface of its own
// over the panel's window. A switch takes the leaving page's name off that
// surface, and changes the window's size and place at its start (to the
// wider speed page) or at its end (back to the usage page). Until the panel
// draws again, the screen keeps what it showed: the leaving name, not a
// blank box in its place, and where the window was and still is after its
// size changed, what it showed just before, not a blank card.
TEST_F(ShellOnX11, WithoutACompositorASwitchShowsWhatThePanelDrewUntilItDrawsAgain) {
    const QString provider = QStringLiteral("Northwestern Regional Broadband Cooperative Telecommunications");
    forEachSwitch(provider, [](QWidget& window, TrayPanel& panel, ZemboPanelView view) {
        const double ratio = window.devicePixelRatioF();
        const QRect whole = panelCorner(window);
        // The leaving page's name, on its surface.
        auto* pill = panel.findChild<CarrierPill*>();
        ASSERT_NE(pill, nullptr);
        auto* name = pill->findChild<MarqueeText*>();
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return childWindows(window) > 0; }, 30000));
        const QRect strip(onScreen(window).topLeft() - whole.topLeft() + name->mapTo(&window, QPoint()) * ratio,
                          name->size() * ratio);

        SwitchFrames frames(window, panel, whole);
        ASSERT_NO_FATAL_FAILURE(recordSwitch(panel, frames, view));
        const std::vector<QImage>& shown = frames.frames;
        for (size_t f = 0; f < shown.size() && frames.paints[f] == 0; ++f) {
            EXPECT_TRUE(showsText(shown[f].copy(strip))) << "frame " << f << " shows the name as a blank box";
        }
        int resized = 0;
        for (size_t f = 1; f < shown.size(); ++f) {
            if (frames.places[f] == frames.places[f - 1] || frames.paints[f] != frames.paints[f - 1]) continue;
            ++resized;
            const QRegion kept =
                cardAt(frames.places[f - 1], whole, ratio).intersected(cardAt(frames.places[f], whole, ratio));
            for (size_t g = f; g < shown.size() && frames.paints[g] == frames.paints[f - 1]; ++g) {
                SCOPED_TRACE("frame " + std::to_string(g) + ", before the panel draws at the new size");
                expectSamePixels(shown[g], shown[f - 1], kept, whole.topLeft());
            }
        }
        EXPECT_EQ(resized, 1) << "the window takes its new size once, between two paints of the panel";
    });
}

}  // namespace
}  // namespace zembo

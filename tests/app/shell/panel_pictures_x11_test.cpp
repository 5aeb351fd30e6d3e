// Pictures of the panel's pages with names that scroll, as the tray program
// takes them on the program's private Xvfb: the xcb platform gives a window
// that has not painted yet no pixels at all, which the offscreen platform
// never does. CTest runs it at scales 1, 1.5 and 2 (QT_SCALE_FACTOR).
// Skipped without Xvfb.
#include "platform/settings_keys.h"
#include "shell_with_panel.h"
#include "telemetry/model/palette.h"
#include "ui/breakdown/breakdown_panel.h"
#include "ui/kit/marquee_text.h"
#include "ui/kit/motion.h"
#include "ui/kit/widget_snapshot.h"
#include "ui/panel/tray_panel.h"
#include "ui/panel/speed_panel.h"
#include "ui/panel/usage_page.h"
#include "x11_test_server.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace zembo {
namespace {

const ZemboPanelView kViews[] = {ZemboPanelView::usage, ZemboPanelView::speed, ZemboPanelView::breakdown};

// Home Wi-Fi whose network and provider names are both too wide for their
// strips, so every page that names them scrolls them.
ZemboTelemetry scrollingNames() {
    ZemboTelemetry telemetry;
    telemetry.currentNetwork.name = QStringLiteral("Deutsche Telekom Hotspot Gastzugang");
    telemetry.currentNetwork.usedGB = 1.84;
    telemetry.currentNetwork.tint = paletteBlue();
    telemetry.currentNetwork.carrier = QStringLiteral("Deutsche Telekom AG");
    telemetry.providerDetails.displayName = QStringLiteral("Deutsche Telekom AG");
    telemetry.providerDetails.fullName = QStringLiteral("Deutsche Telekom AG");
    telemetry.providerDetails.publicIP = QStringLiteral("203.0.113.7");
    telemetry.providerDetails.asn = QStringLiteral("AS3320");
    telemetry.providerDetails.location = QStringLiteral("Bonn");
    telemetry.networks = {telemetry.currentNetwork};
    telemetry.todayUsedGB = 1.84;
    telemetry.downloadMbps = 48.6;
    telemetry.estimatedMaxDownloadMbps = 150;
    return telemetry;
}

// The tray program's shell with the real panel, opening on the view.
class ShellOpeningOn : public testing::ShellWithPanel {
public:
    explicit ShellOpeningOn(ZemboPanelView openingView) {
        defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        defaults.setString(keys::settings::defaultOpeningView, rawValue(openingView));
        store.publish(scrollingNames());
        app = makeApp();
    }
    // The main loop's turn, without painting: queued tasks and layouts.
    void settle() {
        scheduler.runPosted();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    TrayPanel* panel() { return qobject_cast<TrayPanel*>(app->panelWindow().content()); }

    std::unique_ptr<ZemboTrayApp> app;
};

// Motion off for one scope: a page arrives at once, whole.
class MotionOff {
public:
    MotionOff() : was_(motion::enabled()) { motion::setEnabled(false); }
    ~MotionOff() { motion::setEnabled(was_); }
    MotionOff(const MotionOff&) = delete;
    MotionOff& operator=(const MotionOff&) = delete;

private:
    bool was_;
};

QWidget* shownPage(TrayPanel& panel) {
    if (QWidget* usage = panel.usagePage()) return usage;
    if (QWidget* speed = panel.speedPanel()) return speed;
    return panel.breakdownPanel();
}

// A picture of the page holds each of its scrolling names: ink where the
// name's strip stands. Returns how many names scroll there.
int expectNamesPictured(QWidget& page, const QImage& picture) {
    int scrolling = 0;
    for (const MarqueeText* name : page.findChildren<MarqueeText*>()) {
        if (!name->isVisible() || !name->model().shouldScroll()) continue;
        ++scrolling;
        const QRect strip(name->mapTo(&page, QPoint(0, 0)), name->size());
        const QRect pixels(strip.topLeft() * picture.devicePixelRatio(), strip.size() * picture.devicePixelRatio());
        int ink = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) ink += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        }
        EXPECT_GT(ink, 0) << qPrintable(name->text());
    }
    return scrolling;
}

// The tray icon's click shows the window, and as it shows it moves to the
// opening view, picturing the page it leaves before the window ever
// painted; a page switch pictures the page that leaves. Every page is
// pictured so, before the window first painted and after.
TEST(PanelPicturesOnX11, EveryOpeningViewAndEveryPagePictureTheirScrollingNames) {
    if (!testing::onPrivateXServer()) GTEST_SKIP() << "Xvfb is not installed";
    const double scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const MotionOff motionOff;
    for (const ZemboPanelView opening : kViews) {
        SCOPED_TRACE("opening view " + rawValue(opening).toStdString());
        ShellOpeningOn shell(opening);
        shell.app->openPanel();
        shell.settle();
        TrayPanel* panel = shell.panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->controller().panelView(), opening);
        for (const bool painted : {false, true}) {
            SCOPED_TRACE(painted ? "painted" : "not painted yet");
            if (painted) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell.app->panelWindow()));
            }
            int scrolling = 0;
            for (const ZemboPanelView view : kViews) {
                panel->controller().switchPanel(view);
                shell.settle();
                // Painted into the window first, where the window is on screen.
                if (painted) shell.app->panelWindow().repaint();
                QWidget* page = shownPage(*panel);
                ASSERT_NE(page, nullptr);
                const QImage picture = grabDrawn(*page).toImage();
                EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), scale);
                scrolling += expectNamesPictured(*page, picture);
            }
            // The usage page's network and provider, the speed page's network.
            EXPECT_GE(scrolling, 3);
        }
        shell.app->panelWindow().hide();
    }
}

}  // namespace
}  // namespace zembo


#include "app/shell/zembo_tray_app.h"
#include "shell_with_panel.h"
#include "platform/settings_keys.h"
#include "telemetry/model/palette.h"
#include "ui/breakdown/breakdown_panel.h"
#include "ui/controls/period_selector.h"
#include "ui/kit/motion.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/panel/tray_panel.h"
#include "ui/panel/speed_panel.h"
#include "ui/panel/usage_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTest>
#include <QVariantAnimation>
#include <QWindow>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// The tray program's shell with the real panel in its popup.
class PanelSceneTest : public ::testing::Test, protected testing::ShellWithPanel {
protected:
    // The main loop's turn: queued tasks, then the window's layout requests.
    void settle() {
        scheduler.runPosted();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    TrayPanel* openPanel(ZemboTrayApp& app) {
        app.openPanel();
        settle();
        return qobject_cast<TrayPanel*>(app.panelWindow().content());
    }
};

TEST_F(PanelSceneTest, PanelAndAppShareOneSelectedView) {
    defaults.setString(keys::settings::defaultOpeningView, "speed");
    auto app = makeApp();
    TrayPanel* panel = openPanel(*app);
    ASSERT_NE(panel, nullptr);
    // The default opening view, applied as the panel first appears, moves the panel.
    EXPECT_EQ(app->state().panelView(), ZemboPanelView::speed);
    EXPECT_NE(panel->speedPanel(), nullptr);
    EXPECT_EQ(app->panelWindow().size(), QSize(382, 369));

    // The user's own switch becomes the app's view (and the tray's figure).
    panel->controller().switchPanel(ZemboPanelView::usage);
    settle();
    EXPECT_EQ(app->state().panelView(), ZemboPanelView::usage);
    EXPECT_EQ(app->panelWindow().windowTitle(), "Zembo usage");
    EXPECT_EQ(app->panelWindow().size(), QSize(360, 358));

    // A clicked notification's route moves both.
    coordinator.setRequest(ZemboNotificationRouteRequest{QUuid::createUuid(), ZemboPanelView::breakdown, {}});
    settle();
    EXPECT_EQ(app->state().panelView(), ZemboPanelView::breakdown);
    EXPECT_EQ(panel->controller().panelView(), ZemboPanelView::breakdown);
}

// A click on a speed-test notification while the speed page shows: the
// page itself takes the route to the speed-test card.
TEST_F(PanelSceneTest, ARouteReachesTheShownSpeedPage) {
    defaults.setString(keys::settings::defaultOpeningView, "speed");
    auto app = makeApp();
    TrayPanel* panel = openPanel(*app);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->controller().speedPage(), nullptr);
    EXPECT_EQ(panel->controller().speedPage()->realtimeMode(), RealtimeSpeedMode::realtime);

    coordinator.setRequest(ZemboNotificationRouteRequest{QUuid::createUuid(), ZemboPanelView::speed,
                                                         ZemboNotificationRouteDetail::speedTestResult});
    settle();
    ASSERT_NE(panel->controller().speedPage(), nullptr);
    EXPECT_EQ(panel->controller().speedPage()->realtimeMode(), RealtimeSpeedMode::speedTest);
}

TEST_F(PanelSceneTest, EachPublishedValueReachesTheOpenPanel) {
    ZemboTelemetry telemetry;
    telemetry.selectedPeriod = UsagePeriod::session;
    telemetry.sessionUsedGB = 0.35;
    telemetry.sessionUsageTrendValues = {0.1, 0.35};
    telemetry.usageTransferBytesByPeriod[UsagePeriod::session] = {300'000'000, 50'000'000};
    store.publish(telemetry);
    auto app = makeApp();
    TrayPanel* panel = openPanel(*app);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->usagePage(), nullptr);
    ASSERT_NE(panel->usagePage()->total(), nullptr);
    EXPECT_EQ(panel->usagePage()->total()->text(), "350");

    telemetry.sessionUsedGB = 0.42;
    telemetry.sessionUsageTrendValues = {0.1, 0.35, 0.42};
    telemetry.usageTransferBytesByPeriod[UsagePeriod::session] = {360'000'000, 60'000'000};
    store.publish(telemetry);
    EXPECT_EQ(panel->usagePage()->total()->text(), "420");
}

// A session with `usedGB` used, as the usage page's totals show it.
ZemboTelemetry sessionUsing(double usedGB) {
    ZemboTelemetry telemetry;
    telemetry.selectedPeriod = UsagePeriod::session;
    telemetry.sessionUsedGB = usedGB;
    telemetry.todayUsedGB = usedGB;
    telemetry.downloadMbps = usedGB * 100;
    telemetry.sessionUsageTrendValues = {0.1, usedGB};
    const auto bytes = static_cast<std::uint64_t>(usedGB * 1e9);
    telemetry.usageTransferBytesByPeriod[UsagePeriod::session] = {bytes * 6 / 7, bytes / 7};
    return telemetry;
}

// Paint events of the widgets in one window.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            ++paints;
        }
        return false;
    }

private:
    QWidget& window_;
};

// Whether an animation runs anywhere in the panel.
bool animates(const QWidget& panel) {
    const auto animations = panel.findChildren<QVariantAnimation*>();
    return std::any_of(animations.begin(), animations.end(),
                       [](const QVariantAnimation* a) { return a->state() == QAbstractAnimation::Running; });
}

// A closed panel does no work: values published while it is closed neither
// repaint a page nor start an animation, while the tray's figure and the
// panel's decisions follow them, and a route still selects its view. The
// next opening shows the last value at once, without rolling to it.
TEST_F(PanelSceneTest, AClosedPanelDoesNoWorkAndReopensOnTheLastValue) {
    motion::setEnabled(true);
    struct MotionOff {
        ~MotionOff() { motion::setEnabled(false); }
    } off;
    defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
    store.publish(sessionUsing(0.35));
    auto app = makeApp();
    TrayPanel* panel = openPanel(*app);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->usagePage(), nullptr);
    RollingNumberText* total = panel->usagePage()->total();
    ASSERT_NE(total, nullptr);
    PaintCounter counter(app->panelWindow());
    const auto flush = [&] {
        settle();
        QCoreApplication::sendPostedEvents();
    };
    // A shown window paints in a later turn of the event loop; a hidden one
    // never does, so only a paint it is made to do at once could count.
    const auto painted = [&] { return QTest::qWaitFor([&] { return counter.paints > 0; }, 5000); };

    // Open, a value rolls in and is painted: what the checks below look for.
    store.publish(sessionUsing(0.42));
    flush();
    EXPECT_TRUE(animates(*panel));
    EXPECT_TRUE(painted());

    app->togglePanel();
    ASSERT_FALSE(app->panelWindow().isVisible());
    EXPECT_FALSE(animates(*panel));
    flush();
    counter.paints = 0;
    for (const double usedGB : {0.5, 0.61, 0.73}) {
        store.publish(sessionUsing(usedGB));
        flush();
    }
    EXPECT_EQ(counter.paints, 0);
    EXPECT_FALSE(animates(*panel));
    EXPECT_EQ(total->text(), "420");
    EXPECT_EQ(app->trayIcon().status().label, "730 MB");
    EXPECT_DOUBLE_EQ(panel->controller().telemetry().sessionUsedGB, 0.73);

    app->openPanel();
    EXPECT_EQ(total->text(), "730");
    EXPECT_FALSE(animates(*panel));
    flush();
    EXPECT_TRUE(painted());

    // Closed again, a clicked notification still moves the panel to its view, quietly.
    app->togglePanel();
    flush();
    counter.paints = 0;
    coordinator.setRequest(ZemboNotificationRouteRequest{QUuid::createUuid(), ZemboPanelView::speed, {}});
    flush();
    EXPECT_EQ(app->state().panelView(), ZemboPanelView::speed);
    EXPECT_NE(panel->speedPanel(), nullptr);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_FALSE(animates(*panel));
}

// The breakdown's legend gains rows when the shown period has more networks:
// the window grows with the page, so its period chips stay on screen.
TEST_F(PanelSceneTest, PanelWindowFollowsThePagesHeight) {
    const auto networks = [](int count) {
        std::vector<BreakdownNetwork> list;
        for (int i = 0; i < count; ++i) {
            list.push_back({QStringLiteral("Wifi \u2022 Network %1").arg(i), QStringLiteral("wifi"), 0.1 * (i + 1),
                            paletteColor(0.1 * i, 0.8, 0.6)});
        }
        return list;
    };
    ZemboTelemetry telemetry;
    telemetry.breakdownNetworksByPeriod[BreakdownPeriod::today] = networks(1);
    telemetry.breakdownNetworksByPeriod[BreakdownPeriod::lastWeek] = networks(6);
    store.publish(telemetry);
    defaults.setString(keys::settings::defaultOpeningView, "breakdown");
    auto app = makeApp();
    TrayPanel* panel = openPanel(*app);
    ASSERT_NE(panel, nullptr);
    BreakdownPanel* page = panel->breakdownPanel();
    ASSERT_NE(page, nullptr);
    const int oneRow = app->panelWindow().height();

    const auto expectWholePageShown = [&] {
        settle();
        EXPECT_EQ(app->panelWindow().size(), page->size());
        const QRect chips = page->periodSelector()->geometry();
        EXPECT_LE(chips.bottom(), app->panelWindow().height());
    };
    page->selectPeriod(BreakdownPeriod::lastWeek);
    expectWholePageShown();
    EXPECT_GT(app->panelWindow().height(), oneRow);

    // A published value changes the rows of the period on screen too.
    telemetry.breakdownNetworksByPeriod[BreakdownPeriod::lastWeek] = networks(1);
    store.publish(telemetry);
    expectWholePageShown();
    EXPECT_EQ(app->panelWindow().height(), oneRow);
}

}  // namespace
}  // namespace zembo

namespace zembo {
namespace {

// The panel's opening and closing by every way the user has, in sequences:
// after each step the window, its one open record, the panel it holds and
// the user's view of it agree.
TEST_F(PanelSceneTest, EveryWayOfOpeningAndClosingLeavesOneOpenState) {
    enum class Step { trayClick, notificationClick, clickInSettings, clickOutside, escape, openSettings };
    struct Case {
        const char* name;
        std::vector<std::pair<Step, bool>> steps;  // the step, then whether the panel is open after it
    };
    const Case cases[] = {
        {"tray opens and closes", {{Step::trayClick, true}, {Step::trayClick, false}, {Step::trayClick, true}}},
        {"opened by a notification, closed in the settings window, opened by the tray",
         {{Step::openSettings, false},
          {Step::notificationClick, true},
          {Step::clickInSettings, false},
          {Step::trayClick, true},
          {Step::clickInSettings, false},
          {Step::notificationClick, true},
          {Step::notificationClick, true},
          {Step::trayClick, false}}},
        {"a click outside, Escape, the settings window",
         {{Step::trayClick, true},
          {Step::clickOutside, false},
          {Step::notificationClick, true},
          {Step::escape, false},
          {Step::trayClick, true},
          {Step::openSettings, false},
          {Step::trayClick, true}}},
    };
    defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = makeApp();
        app->showTrayIcon();
        PanelWindow& window = app->panelWindow();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const auto [step, open] = c.steps[i];
            SCOPED_TRACE(i);
            switch (step) {
                case Step::trayClick:
                    // While the panel is open the desktop hands the press to
                    // it (it holds the pointer) and the tray never sees it.
                    if (window.isVisible()) {
                        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(-30, -5));
                    } else {
                        emit app->trayIcon().systemTrayIcon().activated(QSystemTrayIcon::Trigger);
                    }
                    break;
                case Step::notificationClick:
                    app->handleNotificationResponse({QStringLiteral("Zembo.speedTestComplete.1"),
                                                     QStringLiteral("default"),
                                                     {{QStringLiteral("zembo.panelView"), QStringLiteral("speed")}}});
                    break;
                case Step::clickInSettings: {
                    // A corner of the settings window that the panel leaves uncovered.
                    QWidget& settings = app->settingsWindow();
                    ASSERT_TRUE(settings.isVisible());
                    const QPoint at(settings.width() - 20, settings.height() - 20);
                    ASSERT_FALSE(window.isVisible() && window.geometry().contains(settings.mapToGlobal(at)));
                    QTest::mouseClick(settings.windowHandle(), Qt::LeftButton, {}, at);
                    break;
                }
                case Step::clickOutside:
                    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(-30, window.height() + 30));
                    break;
                case Step::escape: QTest::keyClick(&window, Qt::Key_Escape); break;
                case Step::openSettings: app->openSettingsWindow(); break;
            }
            settle();
            EXPECT_EQ(window.isVisible(), open);
            EXPECT_EQ(window.isOpen(), open);
            EXPECT_EQ(QApplication::activePopupWidget() == &window, open);
            // The panel is made on the first opening.
            if (auto* panel = qobject_cast<TrayPanel*>(window.content())) {
                EXPECT_EQ(panel->controller().isPanelOpen(), open);
            } else {
                EXPECT_FALSE(open);
            }
        }
        app->settingsWindow().hide();
    }
}

}  // namespace
}  // namespace zembo

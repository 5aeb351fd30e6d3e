#include "app/shell/settings_scene.h"

#include "app/shell/settings_window.h"

#include "analytics/zembo_analytics_service.h"
#include "analytics/zembo_posthog_service.h"
#include "app/app_core.h"
#include "app/launch_at_login.h"
#include "app/shell/zembo_tray_app.h"
#include "desktop/desktop_integration.h"
#include "fake_notification_service.h"
#include "manual_scheduler.h"
#include "notifications/zembo_notification_route.h"
#include "platform/settings_keys.h"
#include "platform/termination_watcher.h"
#include "platform/user_defaults.h"
#include "qt_printers.h"
#include "scripted_login_item_service.h"
#include "stand_in_scenes.h"
#include "tray_app_builder.h"
#include "ui/panel/support_links.h"
#include "ui/settings/settings_inputs.h"
#include "ui/settings/settings_layout.h"
#include "ui/settings/zembo_settings_view.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// The tray application on an unlaunched core whose desktop seams are fakes,
// with the settings window's real content.
struct SettingsSceneTest : ::testing::Test {
    SettingsSceneTest() {
        launchAtLogin = std::make_unique<LaunchAtLogin>(LaunchAtLogin::Dependencies{
            loginItems, defaults, core.productAnalytics(), scheduler, [] { return QStringLiteral("/usr/bin/zembo"); }});
        app = builder.defaults(defaults)
                  .mainThread(scheduler)
                  .tracker(core.analyticsTracker())
                  .analytics(core.productAnalytics())
                  .store(core.store())
                  .routes(coordinator)
                  .desktop(desktop)
                  .speedTestSession(core.speedTestSession())
                  .launchAtLogin(*launchAtLogin, loginItems)
                  .panel(testing::makeStandInPanel)
                  .settings([this](const SceneContext& c) { return makeSettingsView(core, c); })
                  .build();
    }

    ZemboSettingsView& openSettings() {
        app->openSettingsWindow();
        auto* view = qobject_cast<ZemboSettingsView*>(app->settingsWindow().content());
        EXPECT_NE(view, nullptr);
        return *view;
    }

    ZemboSettingsSwitch* toggle(ZemboSettingsView& view, const QString& title) {
        view.refreshNow();
        for (SettingsItemWidget* item : view.group()->items()) {
            auto* row = qobject_cast<ZemboSettingsRow*>(item);
            if (row && row->titleText()->text() == title) {
                return qobject_cast<ZemboSettingsSwitch*>(row->accessories().value(0));
            }
        }
        return nullptr;
    }

    QTemporaryDir dir;
    UserDefaults defaults;
    TerminationWatcher watcher;
    testing::ScriptedLoginItemService loginItems;
    testing::FakeNotificationService notifications;
    testing::ManualScheduler scheduler;
    ZemboNotificationRouteCoordinator coordinator;
    DesktopIntegration desktop;
    AppCore core{AppCore::Options{.defaults = &defaults,
                                  .terminationWatcher = &watcher,
                                  .loginItemService = &loginItems,
                                  .notificationService = &notifications,
                                  .historyFilePath = dir.filePath("telemetry-v1.json")}};
    std::unique_ptr<LaunchAtLogin> launchAtLogin;
    testing::TrayAppBuilder builder;
    std::unique_ptr<ZemboTrayApp> app;
};

// The offscreen screen (800 x 800) is narrower than the window's 940 x 660:
// the window fits the screen's available area and can be resized. Shrunk
// to what a 1280 x 800 screen at scale 2 offers under a tray (640 x 376),
// its page and its sidebar scroll, and every section stays in reach.
TEST_F(SettingsSceneTest, OnAScreenTooSmallForItTheWindowFitsAndScrolls) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(area.width(), ZemboSettingsView::kSize.width());
    ZemboSettingsView& view = openSettings();
    SettingsWindow& window = app->settingsWindow();
    EXPECT_EQ(window.windowTitle(), "Zembo Settings");
    EXPECT_EQ(view.model().selectedSection(), ZemboSettingsSection::general);
    EXPECT_TRUE(area.contains(window.frameGeometry())) << ::testing::PrintToString(window.frameGeometry());
    const QSize frame = window.frameGeometry().size() - window.size();
    EXPECT_EQ(view.size(), ZemboSettingsView::kSize.boundedTo(area.size() - frame));
    EXPECT_NE(window.minimumSize(), window.maximumSize());

    window.resize(640, 376);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(view.size(), QSize(640, 376));
    for (const ZemboSettingsSection section : kAllSettingsSections) {
        const KitButton* button = view.sidebar()->sectionButton(section);
        const QRect shown(button->mapTo(&view, QPoint(0, 0)), button->size());
        EXPECT_TRUE(view.rect().contains(shown)) << ::testing::PrintToString(shown);
    }
    // The sidebar's foot (the support card's place) is reached by scrolling its column.
    const QScrollArea* column = view.sidebarColumn();
    EXPECT_GE(view.sidebar()->height(), static_cast<int>(SettingsSidebarLayout::minimumHeight()));
    EXPECT_EQ(column->verticalScrollBar()->maximum(), view.sidebar()->height() - column->viewport()->height());

    // The general page's controls stand in the page, under their titles,
    // each title with room to read; new rows show and lay out at the next
    // turn of the loop.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollArea* page = view.detailColumn();
    for (SettingsItemWidget* item : view.group()->items()) {
        const auto* row = qobject_cast<ZemboSettingsRow*>(item);
        if (!row) continue;
        SCOPED_TRACE(row->titleText()->text().toStdString());
        EXPECT_TRUE(row->isStacked());
        for (const QWidget* control : row->accessories()) {
            const QRect shown(control->mapTo(page->viewport(), QPoint(0, 0)), control->size());
            EXPECT_GE(shown.left(), 0);
            EXPECT_LE(shown.right(), page->viewport()->width() - 1);
        }
        EXPECT_GE(row->titleText()->width(), 200);
    }

    // The privacy page scrolls to its last row.
    view.model().selectSection(ZemboSettingsSection::privacy);
    view.refreshNow();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_GT(page->verticalScrollBar()->maximum(), 0);
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    const SettingsItemWidget* last = view.group()->items().back();
    const QRect lastShown(last->mapTo(page->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(page->viewport()->rect().contains(lastShown)) << ::testing::PrintToString(lastShown);
}

TEST_F(SettingsSceneTest, WithoutASupportPageTheSupportCardIsLeftOut) {
    // The tests configure no support page, as a build without one.
    ASSERT_FALSE(supportCheckoutURL(core.config()));
    ZemboSettingsView& view = openSettings();
    EXPECT_FALSE(view.sidebar()->supportCard()->isVisible());
    EXPECT_TRUE(view.sidebar()->sectionButton(ZemboSettingsSection::general)->isVisible());
}

TEST_F(SettingsSceneTest, SwitchesReachTheLoginItemTheTaskBarAndThePermissionStandIns) {
    loginItems.currentStatus = LoginItemStatus::enabled;
    notifications.settings = {NotificationAuthorization::authorized, false};
    ZemboSettingsView& view = openSettings();
    QCoreApplication::processEvents();

    // Launch at login off: the change handler unregisters the login item (the
    // row may read the status again for its text, but never registers).
    loginItems.calls.clear();
    QTest::mouseClick(toggle(view, "Launch Zembo at login"), Qt::LeftButton);
    EXPECT_THAT(loginItems.calls, ::testing::Contains(QString("unregister")));
    EXPECT_THAT(loginItems.calls, ::testing::Not(::testing::Contains(QString("register"))));
    // The Dock switch puts the settings window in the task bar at once.
    EXPECT_FALSE(app->settingsWindow().isShownInTaskbar());
    QTest::mouseClick(toggle(view, "Show Zembo in the task bar"), Qt::LeftButton);
    EXPECT_TRUE(app->settingsWindow().isShownInTaskbar());

    // On Linux Wi-Fi names need no permission: the stand-in reports it granted.
    EXPECT_EQ(view.model().permissions().locationAuthorizationStatus(), LocationAuthorizationStatus::AuthorizedAlways);
    EXPECT_EQ(view.model().permissions().notificationAuthorizationStatus(), NotificationAuthorization::authorized);
    EXPECT_FALSE(view.model().permissions().notificationSoundEnabled());
}

}  // namespace
}  // namespace zembo

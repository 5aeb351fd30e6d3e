// The settings window: every section's page with the sidebar, the pages
// whose content depends on state (quiet hours, a speed-test result, the
// copied diagnostics), and the four alerts, over fixed data; and the alert
// in a window of its own.
#include "gallery_registry.h"

#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "app/default_settings.h"
#include "notifications/zembo_notification_center.h"
#include "platform/clock.h"
#include "platform/desktop_programs.h"
#include "platform/linux/linux_location_manager.h"
#include "platform/login_item_service.h"
#include "platform/pasteboard.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "platform/settings_keys.h"
#include "platform/workspace.h"
#include "speedtest/speed_test_session.h"
#include "store/telemetry_store_interface.h"
#include "ui/settings/zembo_settings_view.h"

namespace {

using namespace zembo;

// The telemetry of a home Wi-Fi network, never changing.
class HomeWifiStore final : public TelemetryStoreInterface {
public:
    // Only the network name and the connected flag are set; every other telemetry field keeps its
    // default. The setters and reset below do nothing, so no action in the view can change what is
    // shown.
    HomeWifiStore() {
        value_.currentNetwork.name = QStringLiteral("Home Wi-Fi");
        value_.currentNetwork.isConnected = true;
    }
    const ZemboTelemetry& telemetry() const override { return value_; }
    void setSelectedPeriod(UsagePeriod) override {}
    void setCustomRange(const ZemboCustomRange&) override {}
    // An empty export.
    QString exportCSV() const override { return {}; }
    void resetAllUsageData() override {}
    void refreshNetworkIdentity() override {}

private:
    ZemboTelemetry value_;
};

// Notifications allowed with sound.
class AllowingNotifications final : public NotificationService {
public:
    // Every callback runs before the method returns: authorized with sound, authorization granted
    // with no error, and each request added without error.
    void notificationSettings(std::function<void(NotificationSettings)> done) override {
        done({NotificationAuthorization::authorized, true});
    }
    void requestAuthorization(std::function<void(bool, std::optional<QString>)> done) override { done(true, {}); }
    void add(const NotificationRequest&, std::function<void(std::optional<QString>)> done) override { done({}); }
};

// Reports the login item as enabled, and registering or unregistering it never returns an error.
class EnabledLoginItem final : public LoginItemService {
public:
    LoginItemStatus status() const override { return LoginItemStatus::enabled; }
    std::optional<QString> registerItem(const QString&) override { return {}; }
    std::optional<QString> unregisterItem() override { return {}; }
};

// Copies report success; nothing is opened, found, started or revealed.
class NoDesktopPrograms final : public Pasteboard, public Workspace, public DesktopPrograms {
public:
    bool setString(const QString&) override { return true; }
    bool openURL(const QUrl&) override { return false; }
    QString findProgram(const QString&) const override { return {}; }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    void revealInFileManager(const QString&) override {}
};

// Everything the view stands on, living as long as the picture's widget.
class SettingsGalleryWindow final : public QWidget {
public:
    // session_ and center_ are built from references to members declared before them. Members are
    // initialised in declaration order, so those objects already exist here; moving a declaration
    // below session_ or center_ would hand them an unbuilt object.
    SettingsGalleryWindow(const std::function<void(UserDefaults&, SpeedTestSession&)>& prepare, QSize size)
        : session_(SpeedTestSession::Dependencies{
              engine_, defaults_, SystemClock::shared(), QtScheduler::shared(), analytics_, tracker_, {}}),
          center_(ZemboNotificationCenter::Dependencies{notifications_, defaults_, SystemClock::shared(),
                                                        QtScheduler::shared(), SystemRandom::shared(), analytics_,
                                                        inFlight_, tracker_}) {
        setFixedSize(size);
        // The defaults are registered before prepare runs, so prepare changes a complete set of
        // settings. The view is only built after both.
        registerDefaultSettings(defaults_);
        prepare(defaults_, session_);
        // The view is a Qt child of this window and holds references to nearly every member. The
        // identity is fixed, so diagnostics read the same on every run.
        view_ = new ZemboSettingsView(
            ZemboSettingsViewModel::Dependencies{
                .defaults = defaults_,
                .store = store_,
                .speedTestSession = session_,
                .panelView = [] { return ZemboPanelView::usage; },
                .productAnalytics = analytics_,
                .refreshProductAnalytics = {},
                .analyticsTracker = tracker_,
                .trackLaunch = {},
                .mainThread = QtScheduler::shared(),
                .permissions = {std::make_unique<LinuxLocationManager>(QtScheduler::shared()), notifications_, center_},
                .loginItems = &loginItem_,
                .setLaunchAtLogin = {},
                .setShownInTaskbar = {},
                .openSupportPage = {},
                .pasteboard = desktop_,
                .workspace = desktop_,
                .programs = desktop_,
                // Under a device, which is no folder: every export fails.
                .chooseExportPath = [](const QString& name) { return QStringLiteral("/dev/null/") + name; },
                .dataFolder = std::nullopt,
                .identity = {QStringLiteral("1.4.0"), QStringLiteral("142"), QStringLiteral("app.zembo.Zembo"),
                             OsRelease{QStringLiteral("Debian GNU/Linux"), QStringLiteral("12"),
                                       QStringLiteral("Debian GNU/Linux 12 (bookworm)")}}},
            this);
        view_->resize(size);
        // The permission status is read as the window is shown; the picture
        // shows it as it stands after that.
        view_->model().permissions().refreshNotificationStatus();
    }
    // The view is deleted here, while the members it refers to still exist. Otherwise ~QWidget
    // would delete it as a child only after those members were destroyed. Deleting a child also
    // removes it from its parent, so it is not deleted twice.
    ~SettingsGalleryWindow() override { delete view_; }

    ZemboSettingsView& view() { return *view_; }

private:
    UserDefaults defaults_;
    HomeWifiStore store_;
    NoProductAnalytics analytics_;
    gallery::SilentTracker tracker_;
    gallery::IdleEngine engine_;
    AllowingNotifications notifications_;
    // center_ is given this flag by reference.
    bool inFlight_ = false;
    EnabledLoginItem loginItem_;
    NoDesktopPrograms desktop_;
    SpeedTestSession session_;
    ZemboNotificationCenter center_;
    ZemboSettingsView* view_ = nullptr;
};

using Prepare = std::function<void(UserDefaults&, SpeedTestSession&)>;
using Act = std::function<void(ZemboSettingsViewModel&)>;

// Each call to make builds a whole new window, so states share nothing. The name gets the
// "settings/" prefix, the size defaults to the view's own, and no backdrop is set.
void addState(gallery::Registry& registry, const QString& name, Prepare prepare, Act act,
              QSize size = ZemboSettingsView::kSize) {
    gallery::State state;
    state.name = QStringLiteral("settings/") + name;
    state.size = size;
    state.backdrop = std::nullopt;
    state.make = [prepare = std::move(prepare), act = std::move(act), size] {
        auto window = std::make_unique<SettingsGalleryWindow>(prepare, size);
        act(window->view().model());
        // Runs after act, so the view shows the state act left in the model.
        window->view().refreshNow();
        return std::unique_ptr<QWidget>(std::move(window));
    };
    registry.add(std::move(state));
}

// Leaves the registered defaults as they are.
const Prepare kNothing = [](UserDefaults&, SpeedTestSession&) {};

Act select(ZemboSettingsSection section) {
    return [section](ZemboSettingsViewModel& model) { model.selectSection(section); };
}

}  // namespace

ZEMBO_GALLERY_AREA(settings) {
    // Each section becomes a page with the sidebar, named after its raw value.
    for (const ZemboSettingsSection section : kAllSettingsSections) {
        // "networkTracking" -> "network-tracking"
        QString name;
        for (const QChar c : rawValue(section)) {
            // Each capital becomes a dash plus its lowercase form, e.g. "speedTest" gives
            // "speed-test"; other characters are copied unchanged.
            name += c.isUpper() ? QStringLiteral("-") + c.toLower() : QString(c);
        }
        addState(registry, name, kNothing, select(section));
    }
    // Shrunk to what a 1280 x 800 screen at scale 2 offers under a tray.
    addState(registry, QStringLiteral("general-small-screen"), kNothing, select(ZemboSettingsSection::general),
             QSize(640, 376));
    addState(
        registry, QStringLiteral("notifications-quiet-hours"),
        [](UserDefaults& defaults, SpeedTestSession&) { defaults.setBool(keys::settings::quietHoursEnabled, true); },
        select(ZemboSettingsSection::notifications));
    addState(
        registry, QStringLiteral("speed-test-result"),
        [](UserDefaults& defaults, SpeedTestSession& session) {
            // The result is stored in the defaults first and then restored into the session, so
            // the session holds it as if a test had run. The mode string is set afterwards.
            saveLastResult(SpeedTestResult{412.6, 48.2, 9, 2, Date{}}, defaults);
            session.restoreLastResult();
            defaults.setString(keys::settings::speedTestMode, QStringLiteral("full"));
        },
        select(ZemboSettingsSection::speedTest));
    addState(registry, QStringLiteral("about-copied"), kNothing, [](ZemboSettingsViewModel& model) {
        model.selectSection(ZemboSettingsSection::about);
        model.copyDiagnostics();
    });
    // Each alert is raised after selecting the page it belongs to, so it opens over that page.
    addState(registry, QStringLiteral("alert-reset-usage"), kNothing, [](ZemboSettingsViewModel& model) {
        model.selectSection(ZemboSettingsSection::usage);
        model.confirmResetUsage();
    });
    addState(registry, QStringLiteral("alert-reset-naming"), kNothing, [](ZemboSettingsViewModel& model) {
        model.selectSection(ZemboSettingsSection::networkTracking);
        model.confirmResetNaming();
    });
    addState(registry, QStringLiteral("alert-clear-stored-data"), kNothing, [](ZemboSettingsViewModel& model) {
        model.selectSection(ZemboSettingsSection::privacy);
        model.confirmClearStoredData();
    });
    // Because of the export path chosen in the window, this always ends in the export-failed
    // alert.
    addState(registry, QStringLiteral("alert-export-failed"), kNothing, [](ZemboSettingsViewModel& model) {
        model.selectSection(ZemboSettingsSection::usage);
        model.exportUsageCSV();
    });
    // The one alert in a window of its own: a share image that could not be saved.
    gallery::State window;
    // Unlike addState, no size is set and no settings window is built; the alert window stands
    // alone with a single OK button in the cancel role.
    window.name = QStringLiteral("settings/alert-window-save-failed");
    window.backdrop = std::nullopt;
    window.make = [] {
        return std::make_unique<SettingsAlertWindow>(
            SettingsAlert{SettingsAlertKind::exportFailed,
                          QStringLiteral("Save failed"),
                          QStringLiteral("No space left on device"),
                          {{QStringLiteral("OK"), SettingsButtonRole::cancel, true, {}}}});
    };
    registry.add(std::move(window));
}

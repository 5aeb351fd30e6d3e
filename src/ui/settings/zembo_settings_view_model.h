#pragma once

#include "telemetry/model/zembo_panel_view.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_page_builders.h"
#include "ui/settings/settings_texts.h"
#include "ui/settings/zembo_settings_permission_model.h"

#include <QFuture>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zembo {

class AnalyticsTracker;
class DesktopPrograms;
class LoginItemService;
class Pasteboard;
class ProductAnalytics;
class Scheduler;
class SpeedTestSession;
class TelemetryStoreInterface;
class UserDefaults;
class Workspace;

// The four alerts of the settings window, in the order they are attached.
enum class SettingsAlertKind { resetUsage, resetNaming, clearStoredData, exportFailed };

struct SettingsAlert {
    SettingsAlertKind kind;
    QString title;
    QString message;
    // In order; each one closes the alert, the destructive one acts first.
    std::vector<SettingsButtonSpec> buttons;
};

// The settings window without its widgets: the selected section, the
// confirmation flags, the export error, the "Copied" feedback and the
// permission model; the pages as data; what happens when the window is
// shown; the change handlers that apply some settings at once; the alerts
// and the destructive actions; CSV export and the diagnostics. Main thread.
class ZemboSettingsViewModel final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        UserDefaults& defaults;
        TelemetryStoreInterface& store;
        SpeedTestSession& speedTestSession;
        // The panel view selected last.
        std::function<ZemboPanelView()> panelView;
        ProductAnalytics& productAnalytics;
        // Makes product analytics re-read the opt-out (ZemboPostHogService::refresh).
        std::function<void()> refreshProductAnalytics;
        AnalyticsTracker& analyticsTracker;
        // The Google Analytics launch events (ZemboAnalyticsService::trackLaunch).
        std::function<QFuture<void>()> trackLaunch;
        Scheduler& mainThread;
        ZemboSettingsPermissionModel::Dependencies permissions;
        // The login item's status; none reads as an unknown status.
        LoginItemService* loginItems = nullptr;
        // Registers or unregisters the login item (LaunchAtLogin::setLaunchAtLogin).
        std::function<void(bool)> setLaunchAtLogin;
        // Shows the program in the task bar (the "showInDock" setting) or not, at once.
        std::function<void(bool)> setShownInTaskbar;
        // Records the support click and opens the support page; none
        // without a support page, and then the support card is left out.
        std::function<void()> openSupportPage;
        Pasteboard& pasteboard;
        Workspace& workspace;
        DesktopPrograms& programs;
        // The save dialog of the CSV export: the chosen path, or none when
        // the user cancelled.
        std::function<std::optional<QString>(const QString& proposedName)> chooseExportPath;
        std::optional<QString> dataFolder;
        SettingsAppIdentity identity;
    };

    static inline const QString kExportFileName = QStringLiteral("Zembo Usage Export.csv");
    static constexpr double kCopiedFeedbackSeconds = 1.8;

    explicit ZemboSettingsViewModel(Dependencies dependencies, QObject* parent = nullptr);
    ~ZemboSettingsViewModel() override;

    // --- window state ---
    ZemboSettingsSection selectedSection() const { return selectedSection_; }
    // A different section is selected at once; choosing Notifications
    // reports "notification_configurations". The same section does nothing.
    void selectSection(ZemboSettingsSection section);
    bool diagnosticsCopied() const { return diagnosticsCopied_; }
    bool resetUsageConfirmation() const { return resetUsageConfirmation_; }
    bool resetNamingConfirmation() const { return resetNamingConfirmation_; }
    bool clearStoredDataConfirmation() const { return clearStoredDataConfirmation_; }
    const std::optional<QString>& exportErrorMessage() const { return exportErrorMessage_; }
    ZemboSettingsPermissionModel& permissions() { return *permissions_; }

    // Each time the window comes on screen: the Location status is read
    // again, "settings_opened" (then "notification_configurations" on the
    // Notifications page) goes to product analytics, a Google Analytics
    // "settings_opened" is queued, and the notification status is refreshed.
    void appear();

    // --- pages ---
    SettingsPage page() const;  // the selected section's
    SettingsPage page(ZemboSettingsSection section) const;
    // The tracked binding of a catalogue setting, and the default usage
    // period's own binding.
    SettingBinding<bool> boolSetting(const SettingKey& key) const;
    SettingBinding<QString> defaultUsagePeriodSetting() const;

    QString diagnosticsText() const;

    // --- actions ---
    // The buttons that only raise a confirmation.
    void confirmResetUsage();
    void confirmResetNaming();
    void confirmClearStoredData();
    // The alert on show, the first of the four that is raised; none.
    std::optional<SettingsAlert> presentedAlert() const;
    // Closes an alert as its cancel button or Escape would.
    void dismissAlert(SettingsAlertKind kind);

    // Clears the saved speed-test result, resets the usage history, names
    // the network afresh and then removes every "Zembo." key, in this order.
    void clearAllStoredData();
    // The save dialog, then an atomic UTF-8 write of the store's CSV text.
    // A failed write reports "app_error" ("usage_export") and raises the
    // "Export failed" alert with the failure's description.
    void exportUsageCSV();
    // The diagnostics on the clipboard, and "Copied" for 1.8 s after each click.
    void copyDiagnostics();
    void openDataFolder();
    void openURLString(const QString& address);
    void supportButtonClicked();
    // Whether there is a support page to open: the card shows only then.
    bool offersSupport() const { return static_cast<bool>(d_.openSupportPage); }
    void requestLocationPermission();
    void requestNotificationPermission();
    void clearLastSpeedTestResult();

signals:
    // The selected section or something its page reads changed.
    void pageChanged();
    // An alert was raised or closed.
    void alertChanged();

private:
    struct Watched {
        bool launchAtLogin;
        bool showInDock;
        QString defaultUsagePeriod;
        bool shareAnonymousAnalytics;
    };
    Watched readWatched() const;
    void defaultsChanged(const QString& key);
    void runChangeHandlers();
    void setFlag(bool& flag, bool value);
    // What the page builders read, as things stand now.
    SettingsPageContext pageContext() const;

    Dependencies d_;
    std::unique_ptr<ZemboSettingsPermissionModel> permissions_;
    SettingsActions actions_;
    ZemboSettingsSection selectedSection_ = ZemboSettingsSection::general;
    bool diagnosticsCopied_ = false;
    bool resetUsageConfirmation_ = false;
    bool resetNamingConfirmation_ = false;
    bool clearStoredDataConfirmation_ = false;
    std::optional<QString> exportErrorMessage_;
    Watched watched_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zembo

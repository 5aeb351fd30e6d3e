#include "ui/settings/zembo_settings_view_model.h"

#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "notifications/notification_style.h"
#include "platform/desktop_programs.h"
#include "platform/desktop_wording.h"
#include "platform/login_item_service.h"
#include "platform/pasteboard.h"
#include "platform/scheduler.h"
#include "platform/settings_values.h"
#include "platform/user_defaults.h"
#include "platform/when_finished.h"
#include "speedtest/speed_test_session.h"
#include "store/telemetry_store_interface.h"
#include "telemetry/model/periods.h"
#include "ui/settings/settings_desktop_actions.h"

#include <QSaveFile>

namespace zembo {

namespace {

using enum SettingsButtonRole;
namespace ks = keys::settings;

const QString kSettingsOpened = QStringLiteral("settings_opened");

ZemboSettingsPopupOption option(const QString& id, const QString& title) { return {id, title, std::nullopt}; }

// "usage" -> "Usage".
QString capitalised(const QString& id) { return id.left(1).toUpper() + id.mid(1); }

SettingsPageItem switchRow(const QString& title, std::optional<QString> detail, SettingBinding<bool> binding) {
    return SettingsPageItem::row(title, std::move(detail), SettingsSwitchSpec{std::move(binding)});
}

SettingsPageItem popupRow(const QString& title, SettingBinding<QString> binding,
                          std::vector<ZemboSettingsPopupOption> options) {
    return SettingsPageItem::row(title, std::nullopt, SettingsPopupSpec{std::move(binding), std::move(options)});
}

SettingsButtonsSpec buttons(std::vector<SettingsButtonSpec> list) { return SettingsButtonsSpec{std::move(list)}; }

}  // namespace

ZemboSettingsViewModel::ZemboSettingsViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), d_(std::move(dependencies)) {
    permissions_ = std::make_unique<ZemboSettingsPermissionModel>(std::move(d_.permissions));
    watched_ = readWatched();
    connect(&d_.defaults, &UserDefaults::changed, this, &ZemboSettingsViewModel::defaultsChanged);
    connect(&d_.store, &TelemetryStoreInterface::telemetryChanged, this, [this] {
        if (selectedSection_ == ZemboSettingsSection::networkTracking) emit pageChanged();
    });
    connect(&d_.speedTestSession, &SpeedTestSession::resultChanged, this, [this] {
        if (selectedSection_ == ZemboSettingsSection::speedTest) emit pageChanged();
    });
    connect(permissions_.get(), &ZemboSettingsPermissionModel::changed, this, &ZemboSettingsViewModel::pageChanged);
}

ZemboSettingsViewModel::~ZemboSettingsViewModel() { *alive_ = false; }

// --- window state ---

void ZemboSettingsViewModel::selectSection(ZemboSettingsSection section) {
    if (section == selectedSection_) {
        return;
    }
    selectedSection_ = section;
    if (section == ZemboSettingsSection::notifications) {
        d_.productAnalytics.capture(ZemboPostHogEvent::notificationConfigurations);
    }
    emit pageChanged();
}

void ZemboSettingsViewModel::appear() {
    permissions_->readLocationAuthorizationStatus();
    d_.productAnalytics.capture(ZemboPostHogEvent::settingsOpened);
    if (selectedSection_ == ZemboSettingsSection::notifications) {
        d_.productAnalytics.capture(ZemboPostHogEvent::notificationConfigurations);
    }
    // Dropped with the window's model, which its tracker outlives.
    std::weak_ptr<bool> alive = alive_;
    AnalyticsTracker* tracker = &d_.analyticsTracker;
    d_.mainThread.post([tracker, alive] {
        if (!alive.expired()) tracker->track(kSettingsOpened);
    });
    permissions_->refreshNotificationStatus();
}

ZemboSettingsViewModel::Watched ZemboSettingsViewModel::readWatched() const {
    return {settingBool(d_.defaults, ks::launchAtLogin), settingBool(d_.defaults, ks::showInDock),
            settingString(d_.defaults, ks::defaultUsagePeriod), settingBool(d_.defaults, ks::shareAnonymousAnalytics)};
}

void ZemboSettingsViewModel::defaultsChanged(const QString& key) {
    runChangeHandlers();
    if (key.startsWith(QStringLiteral("Zembo."))) {
        emit pageChanged();
    }
}

// Each handler runs only when its value differs from the one seen before,
// never for the value the window starts with.
void ZemboSettingsViewModel::runChangeHandlers() {
    const Watched now = readWatched();
    const Watched before = std::exchange(watched_, now);
    if (now.launchAtLogin != before.launchAtLogin && d_.setLaunchAtLogin) {
        d_.setLaunchAtLogin(now.launchAtLogin);
    }
    if (now.showInDock != before.showInDock && d_.setShownInDock) {
        d_.setShownInDock(now.showInDock);
    }
    if (now.defaultUsagePeriod != before.defaultUsagePeriod) {
        if (const std::optional<UsagePeriod> period = usagePeriodFromRawValue(now.defaultUsagePeriod)) {
            d_.store.setSelectedPeriod(*period);
        }
    }
    if (now.shareAnonymousAnalytics != before.shareAnonymousAnalytics) {
        if (d_.refreshProductAnalytics) {
            d_.refreshProductAnalytics();
        }
        if (now.shareAnonymousAnalytics) {
            AnalyticsTracker* tracker = &d_.analyticsTracker;
            std::function<QFuture<void>()> trackLaunch = d_.trackLaunch;
            std::weak_ptr<bool> alive = alive_;
            // Begun only while the window's model (whose tracker outlives it)
            // exists; once begun, the sends finish when the window closes.
            d_.mainThread.post([tracker, trackLaunch, alive] {
                if (alive.expired()) {
                    return;
                }
                const QFuture<void> launch = trackLaunch ? trackLaunch() : QFuture<void>();
                auto sendOpened = [tracker] { tracker->track(kSettingsOpened); };
                if (trackLaunch) {
                    whenFinished(launch, sendOpened);
                } else {
                    sendOpened();
                }
            });
        }
    }
}

// --- bindings ---

TrackedSetterContext ZemboSettingsViewModel::trackedContext() const {
    return {d_.productAnalytics, d_.refreshProductAnalytics};
}

SettingBinding<bool> ZemboSettingsViewModel::boolSetting(const SettingKey& key) const {
    return trackedBinding(storedBoolSetting(d_.defaults, key), *catalogueEntry(key).trackedName(), trackedContext());
}

SettingBinding<qint64> ZemboSettingsViewModel::integerSetting(const SettingKey& key) const {
    return trackedBinding(storedIntegerSetting(d_.defaults, key), *catalogueEntry(key).trackedName(),
                          trackedContext());
}

SettingBinding<QString> ZemboSettingsViewModel::stringSetting(const SettingKey& key) const {
    return trackedBinding(storedStringSetting(d_.defaults, key), *catalogueEntry(key).trackedName(),
                          trackedContext());
}

SettingBinding<QString> ZemboSettingsViewModel::defaultUsagePeriodSetting() const {
    return defaultUsagePeriodBinding(storedStringSetting(d_.defaults, ks::defaultUsagePeriod), d_.productAnalytics,
                                     d_.store);
}

// --- option lists ---

std::vector<ZemboSettingsPopupOption> ZemboSettingsViewModel::menuBarDisplayOptions() {
    std::vector<ZemboSettingsPopupOption> options;
    for (const MenuBarDisplayMode mode : {MenuBarDisplayMode::usage, MenuBarDisplayMode::speed,
                                          MenuBarDisplayMode::adaptive}) {
        const QString id = rawValue(mode);
        options.push_back(option(id, mode == MenuBarDisplayMode::adaptive ? QStringLiteral("Breakdown-aware")
                                                                          : capitalised(id)));
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> ZemboSettingsViewModel::defaultOpeningViewOptions() {
    std::vector<ZemboSettingsPopupOption> options;
    for (const ZemboPanelView view : kAllPanelViews) {
        options.push_back(option(rawValue(view), capitalised(rawValue(view))));
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> ZemboSettingsViewModel::appearanceOptions() {
    std::vector<ZemboSettingsPopupOption> options;
    for (const AppearancePreference appearance :
         {AppearancePreference::system, AppearancePreference::light, AppearancePreference::dark}) {
        options.push_back(option(rawValue(appearance), capitalised(rawValue(appearance))));
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> ZemboSettingsViewModel::defaultUsagePeriodOptions() {
    std::vector<ZemboSettingsPopupOption> options;
    for (const UsagePeriod period : kAllUsagePeriods) {
        if (period != UsagePeriod::custom) {
            options.push_back(option(rawValue(period), title(period)));
        }
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> ZemboSettingsViewModel::usageUnitsOptions() {
    return {option(rawValue(UsageUnitPreference::automatic), QStringLiteral("Automatic")),
            option(rawValue(UsageUnitPreference::megabytes), QStringLiteral("MB")),
            option(rawValue(UsageUnitPreference::gigabytes), QStringLiteral("GB"))};
}

std::vector<ZemboSettingsPopupOption> ZemboSettingsViewModel::startOfWeekOptions() {
    return {option(QStringLiteral("monday"), QStringLiteral("Monday")),
            option(QStringLiteral("sunday"), QStringLiteral("Sunday"))};
}

std::vector<ZemboSettingsPopupOption> ZemboSettingsViewModel::notificationFrequencyOptions() {
    std::vector<ZemboSettingsPopupOption> options;
    for (const NotificationStyle style :
         {NotificationStyle::tobrin, NotificationStyle::calm, NotificationStyle::normal, NotificationStyle::spicy}) {
        options.push_back(option(rawValue(style), capitalised(rawValue(style))));
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> ZemboSettingsViewModel::speedTestModeOptions() {
    return {option(QStringLiteral("quick"), QStringLiteral("Quick")),
            option(QStringLiteral("full"), QStringLiteral("Full"))};
}

std::vector<ZemboSettingsPopupOption> ZemboSettingsViewModel::shareCardStyleOptions() {
    return {option(QStringLiteral("automatic"), QStringLiteral("Automatic")),
            option(QStringLiteral("light"), QStringLiteral("Light")),
            option(QStringLiteral("dark"), QStringLiteral("Dark"))};
}

// --- pages ---

SettingsPage ZemboSettingsViewModel::page() const { return page(selectedSection_); }

SettingsPage ZemboSettingsViewModel::page(ZemboSettingsSection section) const {
    SettingsPage page{section, groupTitle(section), {}};
    switch (section) {
    case ZemboSettingsSection::general:
        page.items = generalSection();
        break;
    case ZemboSettingsSection::networkTracking:
        page.items = networkTrackingSection();
        break;
    case ZemboSettingsSection::usage:
        page.items = usageSection();
        break;
    case ZemboSettingsSection::notifications:
        page.items = notificationsSection();
        break;
    case ZemboSettingsSection::speedTest:
        page.items = speedTestSection();
        break;
    case ZemboSettingsSection::privacy:
        page.items = privacySection();
        break;
    case ZemboSettingsSection::about:
        page.items = aboutSection();
        break;
    }
    return page;
}

LoginItemStatus ZemboSettingsViewModel::loginItemStatus() const {
    // Without a login-item service the status is one no text knows.
    return d_.loginItems ? d_.loginItems->status() : static_cast<LoginItemStatus>(-1);
}

std::vector<SettingsPageItem> ZemboSettingsViewModel::generalSection() const {
    return separatedByDividers({
        switchRow(QStringLiteral("Launch Zembo at login"), loginItemStatusText(loginItemStatus()),
                  boolSetting(ks::launchAtLogin)),
        switchRow(desktopWording(QStringLiteral("Show Zembo in Dock")),
                  QStringLiteral("Off keeps Zembo as a quiet menu bar utility."), boolSetting(ks::showInDock)),
        popupRow(QStringLiteral("Menu bar display"), stringSetting(ks::menuBarDisplayMode), menuBarDisplayOptions()),
        popupRow(QStringLiteral("Default opening view"), stringSetting(ks::defaultOpeningView),
                 defaultOpeningViewOptions()),
        popupRow(QStringLiteral("Appearance"), stringSetting(ks::appearance), appearanceOptions()),
        switchRow(QStringLiteral("Trigger menu bar window on hover"),
                  QStringLiteral("Stored preference for the status item behavior."),
                  boolSetting(ks::triggerMenuBarOnHover)),
        switchRow(desktopWording(QStringLiteral("Usage notifications open Activity Monitor")),
                  QStringLiteral("Useful until app-level usage arrives."),
                  boolSetting(ks::usageSummariesOpenActivityMonitor)),
    });
}

QString ZemboSettingsViewModel::currentNetworkStatusText() const {
    return zembo::currentNetworkStatusText(d_.store.telemetry().currentNetwork);
}

std::vector<SettingsPageItem> ZemboSettingsViewModel::networkTrackingSection() const {
    auto* self = const_cast<ZemboSettingsViewModel*>(this);
    const LocationAuthorizationStatus location = permissions_->locationAuthorizationStatus();
    return separatedByDividers({
        SettingsPageItem::statusLine(QStringLiteral("Current network detection status"), currentNetworkStatusText(),
                                     locationStatusText(location)),
        SettingsPageItem::row(
            QStringLiteral("Ask for location permission again"),
            desktopWording(QStringLiteral("macOS gates Wi-Fi and hotspot names behind Location Services. Zembo uses "
                                          "it only to read the local network name.")),
            buttons({{QStringLiteral("Request"), none, locationRequestEnabled(location),
                      [self] { self->requestLocationPermission(); }},
                     {QStringLiteral("Open Privacy"), none, true,
                      [self] { self->openURLString(kLocationServicesSettingsAddress); }}})),
        switchRow(QStringLiteral("Treat unknown wired usage as Ethernet"), std::nullopt,
                  boolSetting(ks::treatUnknownWiredUsageAsEthernet)),
        SettingsPageItem::row(QStringLiteral("Reset local network naming cache"), std::nullopt,
                              buttons({{QStringLiteral("Reset"), none, true, [self] { self->confirmResetNaming(); }}})),
        switchRow(QStringLiteral("Ignore disconnected and placeholder networks from breakdowns"), std::nullopt,
                  boolSetting(ks::ignorePlaceholderNetworks)),
    });
}

std::vector<SettingsPageItem> ZemboSettingsViewModel::usageSection() const {
    auto* self = const_cast<ZemboSettingsViewModel*>(this);
    return separatedByDividers({
        popupRow(QStringLiteral("Default usage period"), defaultUsagePeriodSetting(), defaultUsagePeriodOptions()),
        popupRow(QStringLiteral("Units"), stringSetting(ks::usageUnits), usageUnitsOptions()),
        popupRow(QStringLiteral("Start of week"), stringSetting(ks::startOfWeek), startOfWeekOptions()),
        SettingsPageItem::row(QStringLiteral("Export usage data as CSV"), std::nullopt,
                              buttons({{QStringLiteral("Export"), none, true, [self] { self->exportUsageCSV(); }}})),
        SettingsPageItem::row(
            QStringLiteral("Reset all usage history"),
            desktopWording(QStringLiteral("Clears usage totals, charts, and breakdowns saved on this Mac.")),
            buttons({{QStringLiteral("Reset"), destructive, true, [self] { self->confirmResetUsage(); }}}),
            destructive),
    });
}

std::vector<SettingsPageItem> ZemboSettingsViewModel::notificationsSection() const {
    auto* self = const_cast<ZemboSettingsViewModel*>(this);
    const NotificationAuthorization status = permissions_->notificationAuthorizationStatus();
    std::vector<SettingsPageItem> rows = {
        switchRow(QStringLiteral("Enable notifications"),
                  notificationPermissionDetail(status, permissions_->notificationSoundEnabled()),
                  boolSetting(ks::notificationsEnabled)),
        switchRow(QStringLiteral("Notification sound"), std::nullopt, boolSetting(ks::notificationSoundEnabled)),
        switchRow(QStringLiteral("Network changes"), std::nullopt, boolSetting(ks::notificationNetworkChanges)),
        switchRow(QStringLiteral("Summaries"), std::nullopt, boolSetting(ks::notificationSummaries)),
        switchRow(QStringLiteral("High usage"), std::nullopt, boolSetting(ks::notificationHighUsage)),
        switchRow(QStringLiteral("Speed alerts"), std::nullopt, boolSetting(ks::notificationSpeedAlerts)),
        switchRow(QStringLiteral("Quiet hours"), std::nullopt, boolSetting(ks::quietHoursEnabled)),
    };
    if (settingBool(d_.defaults, ks::quietHoursEnabled)) {
        rows.push_back(SettingsPageItem::row(QStringLiteral("Quiet hours start"), std::nullopt,
                                             SettingsHourPopupSpec{integerSetting(ks::quietHoursStartHour)}));
        rows.push_back(SettingsPageItem::row(QStringLiteral("Quiet hours end"), std::nullopt,
                                             SettingsHourPopupSpec{integerSetting(ks::quietHoursEndHour)}));
    }
    rows.push_back(popupRow(QStringLiteral("Notification frequency"), stringSetting(ks::notificationFrequency),
                            notificationFrequencyOptions()));
    rows.push_back(SettingsPageItem::row(
        desktopWording(QStringLiteral("macOS permission")), std::nullopt,
        buttons({{QStringLiteral("Request"), none, notificationRequestEnabled(status),
                  [self] { self->requestNotificationPermission(); }},
                 {QStringLiteral("Open Settings"), none, true,
                  [self] { self->openURLString(kNotificationsSettingsAddress); }}})));
    return separatedByDividers(std::move(rows));
}

QString ZemboSettingsViewModel::lastSpeedTestResultText() const {
    return zembo::lastSpeedTestResultText(d_.speedTestSession.result());
}

std::vector<SettingsPageItem> ZemboSettingsViewModel::speedTestSection() const {
    auto* self = const_cast<ZemboSettingsViewModel*>(this);
    return separatedByDividers({
        popupRow(QStringLiteral("Preferred speed test mode"), stringSetting(ks::speedTestMode),
                 speedTestModeOptions()),
        switchRow(QStringLiteral("Show upload in results"), std::nullopt,
                  boolSetting(ks::showUploadInSpeedTestResults)),
        popupRow(QStringLiteral("Share card style"), stringSetting(ks::shareCardStyle), shareCardStyleOptions()),
        SettingsPageItem::statusLine(QStringLiteral("Last speed test result"), lastSpeedTestResultText(),
                                     QStringLiteral("Zembo keeps only one speed test result.")),
        SettingsPageItem::row(QStringLiteral("Clear last speed test result"), std::nullopt,
                              buttons({{QStringLiteral("Clear"), destructive,
                                        d_.speedTestSession.result().has_value(),
                                        [self] { self->clearLastSpeedTestResult(); }}}),
                              destructive),
    });
}

std::vector<SettingsPageItem> ZemboSettingsViewModel::privacySection() const {
    auto* self = const_cast<ZemboSettingsViewModel*>(this);
    const ViewColor grey = ViewColor::theme(ThemeColor::secondaryLabel);
    return separatedByDividers({
        SettingsPageItem::textBlock(
            QStringLiteral("Local by default"),
            {desktopWording(QStringLiteral("Usage history, speed samples, network names, settings, and speed test "
                                           "results stay on this Mac.")),
             QStringLiteral("Zembo does not upload your usage history to a Zembo server."),
             QStringLiteral("Provider lookups never include your usage totals or speed history.")},
            QStringLiteral("lock.fill"), settingsAccentBlue),
        SettingsPageItem::textBlock(QStringLiteral("What Zembo tracks"),
                                    {QStringLiteral("Network upload and download totals"),
                                     QStringLiteral("Live and historical network speed"),
                                     desktopWording(QStringLiteral("Network names, when macOS permission allows it"))},
                                    QStringLiteral("checkmark.circle.fill"), settingsAccentBlue),
        SettingsPageItem::textBlock(QStringLiteral("What Zembo does not track"),
                                    {QStringLiteral("Websites you visit"), QStringLiteral("App-level usage"),
                                     QStringLiteral("Message, browsing, or file content")},
                                    QStringLiteral("xmark.circle.fill"), grey),
        SettingsPageItem::textBlock(
            QStringLiteral("Permissions Zembo uses"),
            {QStringLiteral("Location Services reads the current Wi-Fi or hotspot name so local usage can be grouped "
                            "correctly."),
             QStringLiteral("Notifications show connection, usage, summary, and speed alerts when enabled."),
             QStringLiteral("Network access measures speed and can request public ISP details or logos for display."),
             desktopWording(QStringLiteral(
                 "Login Items lets Zembo start counting after you log in, before you remember to open it."))},
            QStringLiteral("info.circle.fill"), settingsAccentBlue),
        switchRow(QStringLiteral("Share anonymous product analytics"),
                  desktopWording(
                      QStringLiteral("Sends basic app events to Google Analytics and, when configured, PostHog, "
                                     "including launch, opened views, tutorial steps, settings changes, and speed test "
                                     "status. Google Analytics also receives app version, macOS version, and chip "
                                     "type. Zembo never sends network names, IP addresses, websites, apps, content, "
                                     "usage totals, or speed values."))
                      .arg(d_.identity.system.name),
                  boolSetting(ks::shareAnonymousAnalytics)),
        SettingsPageItem::row(QStringLiteral("Open data folder"), std::nullopt,
                              buttons({{QStringLiteral("Open"), none, true, [self] { self->openDataFolder(); }}})),
        SettingsPageItem::row(
            QStringLiteral("Clear all stored data"), QStringLiteral("Clears Zembo's local data and settings."),
            buttons({{QStringLiteral("Clear"), destructive, true, [self] { self->confirmClearStoredData(); }}}),
            destructive),
    });
}

std::vector<SettingsPageItem> ZemboSettingsViewModel::aboutSection() const {
    auto* self = const_cast<ZemboSettingsViewModel*>(this);
    SettingsPageItem header;
    header.kind = SettingsItemKind::aboutHeader;
    header.title = QStringLiteral("Zembo");
    header.detail = QStringLiteral("Data usage insights with byte marks");
    header.value = QStringLiteral("Version ") + d_.identity.appVersionString() + QStringLiteral(" \u2022 Build ") +
                   d_.identity.appBuildString();
    return separatedByDividers({
        std::move(header),
        SettingsPageItem::statusLine(QStringLiteral("Bundle ID"), d_.identity.bundleIdentifierText(),
                                     d_.identity.systemVersionString()),
        SettingsPageItem::row(QStringLiteral("Copy diagnostics"), std::nullopt,
                              buttons({{diagnosticsCopied_ ? QStringLiteral("Copied") : QStringLiteral("Copy"), none,
                                        true, [self] { self->copyDiagnostics(); }}})),
    });
}

QString ZemboSettingsViewModel::diagnosticsText() const {
    const ZemboPanelView view = d_.panelView ? d_.panelView() : ZemboPanelView::usage;
    return zembo::diagnosticsText(d_.identity, view, d_.store.telemetry(), d_.defaults);
}

// --- alerts and actions ---

void ZemboSettingsViewModel::setFlag(bool& flag, bool value) {
    if (flag == value) {
        return;
    }
    flag = value;
    emit alertChanged();
}

void ZemboSettingsViewModel::confirmResetUsage() { setFlag(resetUsageConfirmation_, true); }
void ZemboSettingsViewModel::confirmResetNaming() { setFlag(resetNamingConfirmation_, true); }
void ZemboSettingsViewModel::confirmClearStoredData() { setFlag(clearStoredDataConfirmation_, true); }

void ZemboSettingsViewModel::dismissAlert(SettingsAlertKind kind) {
    switch (kind) {
    case SettingsAlertKind::resetUsage:
        setFlag(resetUsageConfirmation_, false);
        break;
    case SettingsAlertKind::resetNaming:
        setFlag(resetNamingConfirmation_, false);
        break;
    case SettingsAlertKind::clearStoredData:
        setFlag(clearStoredDataConfirmation_, false);
        break;
    case SettingsAlertKind::exportFailed:
        if (exportErrorMessage_) {
            exportErrorMessage_.reset();
            emit alertChanged();
        }
        break;
    }
}

std::optional<SettingsAlert> ZemboSettingsViewModel::presentedAlert() const {
    auto* self = const_cast<ZemboSettingsViewModel*>(this);
    auto closing = [self](SettingsAlertKind kind, std::function<void()> act) {
        return [self, kind, act = std::move(act)] {
            self->dismissAlert(kind);
            if (act) act();
        };
    };
    auto confirmation = [&](SettingsAlertKind kind, const QString& title, const QString& message,
                            const QString& destructiveTitle, std::function<void()> act) {
        return SettingsAlert{kind,
                             title,
                             message,
                             {{destructiveTitle, destructive, true, closing(kind, std::move(act))},
                              {QStringLiteral("Cancel"), cancel, true, closing(kind, {})}}};
    };
    if (resetUsageConfirmation_) {
        return confirmation(SettingsAlertKind::resetUsage, QStringLiteral("Reset all usage history?"),
                            desktopWording(QStringLiteral("This clears saved usage totals, charts, speed samples, "
                                                          "and network breakdown history on this Mac.")),
                            QStringLiteral("Reset"), [self] { self->d_.store.resetAllUsageData(); });
    }
    if (resetNamingConfirmation_) {
        return confirmation(SettingsAlertKind::resetNaming, QStringLiteral("Reset local network naming cache?"),
                            QStringLiteral("Zembo will forget the last remembered Wi-Fi, hotspot, and wired labels and "
                                           "detect them again."),
                            QStringLiteral("Reset"), [self] { self->d_.store.refreshNetworkIdentity(); });
    }
    if (clearStoredDataConfirmation_) {
        return confirmation(SettingsAlertKind::clearStoredData, QStringLiteral("Clear all stored data?"),
                            desktopWording(QStringLiteral(
                                "This clears local Zembo data and preferences on this Mac. It cannot be undone.")),
                            QStringLiteral("Clear"), [self] { self->clearAllStoredData(); });
    }
    if (exportErrorMessage_) {
        return SettingsAlert{SettingsAlertKind::exportFailed,
                             QStringLiteral("Export failed"),
                             *exportErrorMessage_,
                             {{QStringLiteral("OK"), cancel, true, closing(SettingsAlertKind::exportFailed, {})}}};
    }
    return std::nullopt;
}

void ZemboSettingsViewModel::clearAllStoredData() {
    d_.speedTestSession.clearLastResult();
    d_.store.resetAllUsageData();
    d_.store.refreshNetworkIdentity();
    removeStoredPreferences(d_.defaults);
}

std::optional<QString> ZemboSettingsViewModel::writeTextAtomically(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

void ZemboSettingsViewModel::exportUsageCSV() {
    if (!d_.chooseExportPath) {
        return;
    }
    const std::optional<QString> path = d_.chooseExportPath(kExportFileName);
    if (!path || path->isEmpty()) {
        return;
    }
    const std::optional<QString> error = writeTextAtomically(*path, d_.store.exportCSV());
    if (!error) {
        return;
    }
    d_.productAnalytics.capture(ZemboPostHogEvent::appError,
                                {{QStringLiteral("category"), QStringLiteral("usage_export")}});
    exportErrorMessage_ = *error;
    emit alertChanged();
}

void ZemboSettingsViewModel::copyDiagnostics() {
    d_.pasteboard.setString(diagnosticsText());
    diagnosticsCopied_ = true;
    emit pageChanged();
    // Every click schedules its own reset; an earlier one is not cancelled.
    std::weak_ptr<bool> alive = alive_;
    d_.mainThread.after(kCopiedFeedbackSeconds, [this, alive] {
        if (alive.expired() || !diagnosticsCopied_) {
            return;
        }
        diagnosticsCopied_ = false;
        emit pageChanged();
    });
}

void ZemboSettingsViewModel::openDataFolder() { zembo::openDataFolder(d_.dataFolder, d_.programs); }

void ZemboSettingsViewModel::openURLString(const QString& address) {
    zembo::openURLString(address, d_.workspace, d_.programs);
}

void ZemboSettingsViewModel::supportButtonClicked() {
    d_.productAnalytics.capture(ZemboPostHogEvent::supportZemboSettingsClicked);
    if (d_.openSupportPage) {
        d_.openSupportPage();
    }
}

void ZemboSettingsViewModel::requestLocationPermission() { permissions_->locationManager().requestWhenInUseAuthorization(); }

void ZemboSettingsViewModel::requestNotificationPermission() {
    ZemboSettingsPermissionModel* model = permissions_.get();
    std::weak_ptr<bool> alive = alive_;
    d_.mainThread.post([model, alive] {
        if (!alive.expired()) model->requestNotificationAuthorization();
    });
}

void ZemboSettingsViewModel::clearLastSpeedTestResult() { d_.speedTestSession.clearLastResult(); }

}  // namespace zembo

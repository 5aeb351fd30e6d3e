/*
 * Turns stored settings and the program's current state into plain page descriptions, with one
 * builder per section chosen by settingsPage. The context's binding helpers wrap each stored value
 * with the tracked name from its catalogue entry, and the option-list functions give the pop-ups
 * their stored ids and visible titles. Each section lists its items in display order and passes
 * them through separatedByDividers, so dividers never appear in the lists themselves. Several
 * items read live state while being built (login-item status, current network, permissions, the
 * last speed test, whether diagnostics were copied), so a page shows changes to these only when it
 * is built again.
 */
#include "ui/settings/settings_page_builders.h"

#include "notifications/notification_style.h"
#include "platform/desktop_wording.h"
#include "platform/login_item_service.h"
#include "platform/settings_values.h"
#include "speedtest/speed_test_session.h"
#include "store/telemetry_store_interface.h"
#include "telemetry/model/periods.h"
#include "ui/settings/settings_desktop_actions.h"
#include "ui/settings/zembo_settings_permission_model.h"

namespace zembo {

namespace {

using enum SettingsButtonRole;
namespace ks = keys::settings;

// The third field is always left empty here, so every pop-up option in this file carries only its
// stored id and its title.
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

LoginItemStatus loginItemStatus(const LoginItemService* loginItems) {
    // Without a login-item service the status is one no text knows.
    return loginItems ? loginItems->status() : static_cast<LoginItemStatus>(-1);
}

}  // namespace

// --- bindings ---

SettingBinding<bool> SettingsPageContext::boolSetting(const SettingKey& key) const {
    // The catalogue entry's tracked name is dereferenced without a check, so any key passed here
    // must have one in the catalogue. The same holds for the integer and string variants below.
    return trackedBinding(storedBoolSetting(defaults, key), *catalogueEntry(key).trackedName(), tracked);
}

SettingBinding<qint64> SettingsPageContext::integerSetting(const SettingKey& key) const {
    return trackedBinding(storedIntegerSetting(defaults, key), *catalogueEntry(key).trackedName(), tracked);
}

SettingBinding<QString> SettingsPageContext::stringSetting(const SettingKey& key) const {
    return trackedBinding(storedStringSetting(defaults, key), *catalogueEntry(key).trackedName(), tracked);
}

SettingBinding<QString> SettingsPageContext::defaultUsagePeriodSetting() const {
    // Unlike the generic helpers, this binding receives the analytics tracker and the store
    // directly rather than a tracked name from the catalogue.
    return defaultUsagePeriodBinding(storedStringSetting(defaults, ks::defaultUsagePeriod), tracked.analytics, store);
}

// --- option lists ---

std::vector<ZemboSettingsPopupOption> trayDisplayOptions() {
    // Lists the three tray modes in a fixed order. Each title is the capitalised raw value, so
    // "usage" shows as "Usage", except adaptive, which gets its own wording instead.
    std::vector<ZemboSettingsPopupOption> options;
    for (const TrayDisplayMode mode : {TrayDisplayMode::usage, TrayDisplayMode::speed, TrayDisplayMode::adaptive}) {
        const QString id = rawValue(mode);
        options.push_back(
            option(id, mode == TrayDisplayMode::adaptive ? QStringLiteral("Breakdown-aware") : capitalised(id)));
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> defaultOpeningViewOptions() {
    std::vector<ZemboSettingsPopupOption> options;
    // The order and the set of views follow kAllPanelViews, so adding a view there adds it to this
    // pop-up.
    for (const ZemboPanelView view : kAllPanelViews) {
        options.push_back(option(rawValue(view), capitalised(rawValue(view))));
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> appearanceOptions() {
    std::vector<ZemboSettingsPopupOption> options;
    for (const AppearancePreference appearance :
         {AppearancePreference::system, AppearancePreference::light, AppearancePreference::dark}) {
        options.push_back(option(rawValue(appearance), capitalised(rawValue(appearance))));
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> defaultUsagePeriodOptions() {
    std::vector<ZemboSettingsPopupOption> options;
    for (const UsagePeriod period : kAllUsagePeriods) {
        // Custom is left out because it is the only period this list skips. Every other period
        // keeps kAllUsagePeriods' order and uses title() rather than its capitalised id.
        if (period != UsagePeriod::custom) {
            options.push_back(option(rawValue(period), title(period)));
        }
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> usageUnitsOptions() {
    // The ids come from the unit enum, but the titles are written out so the units read "MB" and
    // "GB" rather than a capitalised id.
    return {option(rawValue(UsageUnitPreference::automatic), QStringLiteral("Automatic")),
            option(rawValue(UsageUnitPreference::megabytes), QStringLiteral("MB")),
            option(rawValue(UsageUnitPreference::gigabytes), QStringLiteral("GB"))};
}

std::vector<ZemboSettingsPopupOption> startOfWeekOptions() {
    // These ids are string literals, not enum raw values, so they must match what the
    // start-of-week setting stores.
    return {option(QStringLiteral("monday"), QStringLiteral("Monday")),
            option(QStringLiteral("sunday"), QStringLiteral("Sunday"))};
}

std::vector<ZemboSettingsPopupOption> notificationFrequencyOptions() {
    std::vector<ZemboSettingsPopupOption> options;
    for (const NotificationStyle style :
         {NotificationStyle::tobrin, NotificationStyle::calm, NotificationStyle::normal, NotificationStyle::spicy}) {
        options.push_back(option(rawValue(style), capitalised(rawValue(style))));
    }
    return options;
}

std::vector<ZemboSettingsPopupOption> speedTestModeOptions() {
    // Literal ids again, which must match the values the speed-test mode setting stores.
    return {option(QStringLiteral("quick"), QStringLiteral("Quick")),
            option(QStringLiteral("full"), QStringLiteral("Full"))};
}

std::vector<ZemboSettingsPopupOption> shareCardStyleOptions() {
    return {option(QStringLiteral("automatic"), QStringLiteral("Automatic")),
            option(QStringLiteral("light"), QStringLiteral("Light")),
            option(QStringLiteral("dark"), QStringLiteral("Dark"))};
}

// --- pages ---

SettingsPage settingsPage(ZemboSettingsSection section, const SettingsPageContext& context) {
    // The group title comes from the section, and items start empty. A section the switch does not
    // name keeps an empty item list.
    SettingsPage page{section, groupTitle(section), {}};
    switch (section) {
        case ZemboSettingsSection::general: page.items = generalSection(context); break;
        case ZemboSettingsSection::networkTracking: page.items = networkTrackingSection(context); break;
        case ZemboSettingsSection::usage: page.items = usageSection(context); break;
        case ZemboSettingsSection::notifications: page.items = notificationsSection(context); break;
        case ZemboSettingsSection::speedTest: page.items = speedTestSection(context); break;
        case ZemboSettingsSection::privacy: page.items = privacySection(context); break;
        case ZemboSettingsSection::about: page.items = aboutSection(context); break;
    }
    return page;
}

std::vector<SettingsPageItem> generalSection(const SettingsPageContext& c) {
    // Seven rows become thirteen items once dividers are inserted. The login row's detail shows
    // the login-item status text as it stands at build time.
    return separatedByDividers({
        switchRow(QStringLiteral("Launch Zembo at login"), loginItemStatusText(loginItemStatus(c.loginItems)),
                  c.boolSetting(ks::launchAtLogin)),
        switchRow(desktopWording(QStringLiteral("Show Zembo in Dock")),
                  desktopWording(QStringLiteral("Off keeps Zembo as a quiet menu bar utility.")),
                  c.boolSetting(ks::showInDock)),
        popupRow(desktopWording(QStringLiteral("Menu bar display")), c.stringSetting(ks::menuBarDisplayMode),
                 trayDisplayOptions()),
        popupRow(QStringLiteral("Default opening view"), c.stringSetting(ks::defaultOpeningView),
                 defaultOpeningViewOptions()),
        popupRow(QStringLiteral("Appearance"), c.stringSetting(ks::appearance), appearanceOptions()),
        switchRow(desktopWording(QStringLiteral("Trigger menu bar window on hover")),
                  desktopWording(QStringLiteral("Stored preference for the status item behavior.")),
                  c.boolSetting(ks::triggerMenuBarOnHover)),
        switchRow(desktopWording(QStringLiteral("Usage notifications open Activity Monitor")),
                  QStringLiteral("Useful until app-level usage arrives."),
                  c.boolSetting(ks::usageSummariesOpenActivityMonitor)),
    });
}

std::vector<SettingsPageItem> networkTrackingSection(const SettingsPageContext& c) {
    // The location status is read once and shown as the status line's second line, under the
    // current network text.
    const LocationAuthorizationStatus location = c.permissions.locationAuthorizationStatus();
    return separatedByDividers({
        SettingsPageItem::statusLine(QStringLiteral("Current network detection status"),
                                     currentNetworkStatusText(c.store.telemetry().currentNetwork),
                                     locationStatusText(location)),
        // No row asks for location permission again: Linux needs none to
        // read network names, so its button could never be pressed.
        switchRow(QStringLiteral("Treat unknown wired usage as Ethernet"), std::nullopt,
                  c.boolSetting(ks::treatUnknownWiredUsageAsEthernet)),
        SettingsPageItem::row(QStringLiteral("Reset local network naming cache"), std::nullopt,
                              buttons({{QStringLiteral("Reset"), none, true, c.actions.confirmResetNaming}})),
        switchRow(QStringLiteral("Ignore disconnected and placeholder networks from breakdowns"), std::nullopt,
                  c.boolSetting(ks::ignorePlaceholderNetworks)),
    });
}

std::vector<SettingsPageItem> usageSection(const SettingsPageContext& c) {
    return separatedByDividers({
        popupRow(QStringLiteral("Default usage period"), c.defaultUsagePeriodSetting(), defaultUsagePeriodOptions()),
        popupRow(QStringLiteral("Units"), c.stringSetting(ks::usageUnits), usageUnitsOptions()),
        popupRow(QStringLiteral("Start of week"), c.stringSetting(ks::startOfWeek), startOfWeekOptions()),
        SettingsPageItem::row(QStringLiteral("Export usage data as CSV"), std::nullopt,
                              buttons({{QStringLiteral("Export"), none, true, c.actions.exportUsageCSV}})),
        SettingsPageItem::row(
            QStringLiteral("Reset all usage history"),
            desktopWording(QStringLiteral("Clears usage totals, charts, and breakdowns saved on this Mac.")),
            buttons({{QStringLiteral("Reset"), destructive, true, c.actions.confirmResetUsage}}), destructive),
    });
}

std::vector<SettingsPageItem> notificationsSection(const SettingsPageContext& c) {
    const NotificationAuthorization status = c.permissions.notificationAuthorizationStatus();
    // Rows are collected in a vector rather than passed straight to separatedByDividers, because
    // the quiet-hours rows are added only in some cases.
    std::vector<SettingsPageItem> rows = {
        switchRow(QStringLiteral("Enable notifications"),
                  notificationPermissionDetail(status, c.permissions.notificationSoundEnabled()),
                  c.boolSetting(ks::notificationsEnabled)),
        switchRow(QStringLiteral("Notification sound"), std::nullopt, c.boolSetting(ks::notificationSoundEnabled)),
        switchRow(QStringLiteral("Network changes"), std::nullopt, c.boolSetting(ks::notificationNetworkChanges)),
        switchRow(QStringLiteral("Summaries"), std::nullopt, c.boolSetting(ks::notificationSummaries)),
        switchRow(QStringLiteral("High usage"), std::nullopt, c.boolSetting(ks::notificationHighUsage)),
        switchRow(QStringLiteral("Speed alerts"), std::nullopt, c.boolSetting(ks::notificationSpeedAlerts)),
        switchRow(QStringLiteral("Quiet hours"), std::nullopt, c.boolSetting(ks::quietHoursEnabled)),
    };
    // Reads the stored flag directly at build time, not through a binding. The start and end
    // pop-ups therefore appear or vanish only when the page is built again after the switch
    // changes.
    if (settingBool(c.defaults, ks::quietHoursEnabled)) {
        // Hour pop-ups bind to integer settings, one for the start hour and one for the end hour.
        rows.push_back(SettingsPageItem::row(QStringLiteral("Quiet hours start"), std::nullopt,
                                             SettingsHourPopupSpec{c.integerSetting(ks::quietHoursStartHour)}));
        rows.push_back(SettingsPageItem::row(QStringLiteral("Quiet hours end"), std::nullopt,
                                             SettingsHourPopupSpec{c.integerSetting(ks::quietHoursEndHour)}));
    }
    // Frequency comes after the optional quiet-hours rows, so its position depends on whether
    // those rows are present.
    rows.push_back(popupRow(QStringLiteral("Notification frequency"), c.stringSetting(ks::notificationFrequency),
                            notificationFrequencyOptions()));
    // Request is enabled according to the current authorization status. Open Settings is always
    // enabled, and its init-capture copies the URL-opening function into the closure, so the
    // closure does not depend on the context after the page is built.
    rows.push_back(
        SettingsPageItem::row(desktopWording(QStringLiteral("macOS permission")), std::nullopt,
                              buttons({{QStringLiteral("Request"), none, notificationRequestEnabled(status),
                                        c.actions.requestNotificationPermission},
                                       {QStringLiteral("Open Settings"), none, true,
                                        [open = c.actions.openURLString] { open(kNotificationsSettingsAddress); }}})));
    // Up to eleven rows, with dividers added between them.
    return separatedByDividers(std::move(rows));
}

std::vector<SettingsPageItem> speedTestSection(const SettingsPageContext& c) {
    // The last result's text and the Clear button's enabled state both come from the session at
    // build time.
    return separatedByDividers({
        popupRow(QStringLiteral("Preferred speed test mode"), c.stringSetting(ks::speedTestMode),
                 speedTestModeOptions()),
        switchRow(QStringLiteral("Show upload in results"), std::nullopt,
                  c.boolSetting(ks::showUploadInSpeedTestResults)),
        popupRow(QStringLiteral("Share card style"), c.stringSetting(ks::shareCardStyle), shareCardStyleOptions()),
        SettingsPageItem::statusLine(QStringLiteral("Last speed test result"),
                                     lastSpeedTestResultText(c.speedTestSession.result()),
                                     QStringLiteral("Zembo keeps only one speed test result.")),
        SettingsPageItem::row(QStringLiteral("Clear last speed test result"), std::nullopt,
                              buttons({{QStringLiteral("Clear"), destructive, c.speedTestSession.result().has_value(),
                                        c.actions.clearLastSpeedTestResult}}),
                              destructive),
    });
}

std::vector<SettingsPageItem> privacySection(const SettingsPageContext& c) {
    // Only the "does not track" block is drawn in the secondary label colour. The other blocks use
    // the blue accent.
    const ViewColor grey = ViewColor::theme(ThemeColor::secondaryLabel);
    // Four text blocks come first, then the analytics switch and two action rows, all separated by
    // dividers.
    return separatedByDividers({
        SettingsPageItem::textBlock(
            QStringLiteral("Local by default"),
            {desktopWording(QStringLiteral("Usage history, speed samples, network names, settings, and speed test "
                                           "results stay on this Mac.")),
             QStringLiteral("Zembo does not upload your usage history to a Zembo server."),
             QStringLiteral("Provider lookups never include your usage totals or speed history.")},
            QStringLiteral("lock.fill"), settingsAccentBlue),
        SettingsPageItem::textBlock(
            QStringLiteral("What Zembo tracks"),
            {QStringLiteral("Network upload and download totals"), QStringLiteral("Live and historical network speed"),
             desktopWording(QStringLiteral("Network names, when macOS permission allows it"))},
            QStringLiteral("checkmark.circle.fill"), settingsAccentBlue),
        SettingsPageItem::textBlock(QStringLiteral("What Zembo does not track"),
                                    {QStringLiteral("Websites you visit"), QStringLiteral("App-level usage"),
                                     QStringLiteral("Message, browsing, or file content")},
                                    QStringLiteral("xmark.circle.fill"), grey),
        SettingsPageItem::textBlock(
            QStringLiteral("Permissions Zembo uses"),
            {desktopWording(QStringLiteral("Location Services reads the current Wi-Fi or hotspot name so local "
                                           "usage can be grouped correctly.")),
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
                      .arg(c.identity.system.name),
                  c.boolSetting(ks::shareAnonymousAnalytics)),
        SettingsPageItem::row(QStringLiteral("Open data folder"), std::nullopt,
                              buttons({{QStringLiteral("Open"), none, true, c.actions.openDataFolder}})),
        SettingsPageItem::row(
            QStringLiteral("Clear all stored data"), QStringLiteral("Clears Zembo's local data and settings."),
            buttons({{QStringLiteral("Clear"), destructive, true, c.actions.confirmClearStoredData}}), destructive),
    });
}

std::vector<SettingsPageItem> aboutSection(const SettingsPageContext& c) {
    // No factory exists for the About header, so its fields are filled here. The name goes in
    // title, the tagline in detail, and the version line in value.
    SettingsPageItem header;
    header.kind = SettingsItemKind::aboutHeader;
    header.title = QStringLiteral("Zembo");
    header.detail = QStringLiteral("Data usage insights with byte marks");
    // The version line is "Version " plus the app version, a bullet, then "Build " plus the build
    // string, so version V with build B reads "Version V • Build B".
    header.value = QStringLiteral("Version ") + c.identity.appVersionString() + QStringLiteral(" \u2022 Build ") +
                   c.identity.appBuildString();
    return separatedByDividers({
        std::move(header),
        SettingsPageItem::statusLine(desktopWording(QStringLiteral("Bundle ID")), c.identity.bundleIdentifierText(),
                                     c.identity.systemVersionString()),
        SettingsPageItem::row(QStringLiteral("Copy diagnostics"), std::nullopt,
                              buttons({{c.diagnosticsCopied ? QStringLiteral("Copied") : QStringLiteral("Copy"), none,
                                        true, c.actions.copyDiagnostics}})),
    });
}

}  // namespace zembo

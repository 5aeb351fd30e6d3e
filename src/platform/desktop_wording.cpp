/*
 * Holds the table of user-visible texts whose wording changes for this desktop, and looks a text
 * up in it. The table is one function-local static vector of (original, replacement) pairs. Its
 * order is the order the pages show it in, and desktopWording() builds its lookup hash from it on
 * first use.
 */
#include "platform/desktop_wording.h"

#include <QHash>

namespace zembo {

const std::vector<std::pair<QString, QString>>& desktopWordingChanges() {
    // A function-local static is built once, on the first call, and that initialisation is
    // thread-safe. Every caller gets a reference to the same vector, which lives until the program
    // exits. Matching is on the whole string: "Bundle ID" and "Bundle ID: " need separate entries
    // because neither matches the other.
    static const std::vector<std::pair<QString, QString>> changes = {
        // General: the program lives in the tray
        {QStringLiteral("Show Zembo in Dock"), QStringLiteral("Show Zembo in the task bar")},
        {QStringLiteral("Off keeps Zembo as a quiet menu bar utility."),
         QStringLiteral("Off keeps Zembo as a quiet tray utility.")},
        {QStringLiteral("Menu bar display"), QStringLiteral("Tray display")},
        {QStringLiteral("Trigger menu bar window on hover"), QStringLiteral("Trigger tray window on hover")},
        {QStringLiteral("Stored preference for the status item behavior."),
         QStringLiteral("Stored preference for the tray icon behavior.")},
        {QStringLiteral("Usage notifications open Activity Monitor"),
         QStringLiteral("Usage notifications open the system monitor")},
        // Launch at login, by the autostart entry's state
        {QStringLiteral("If Zembo is still on a DMG, move it to Applications first."),
         QStringLiteral("If Zembo runs from a temporary or removable location, move it to a permanent folder first.")},
        {QStringLiteral("macOS needs you to approve Zembo in Login Items."),
         QStringLiteral("The desktop needs you to switch Zembo on in Startup Applications.")},
        {QStringLiteral("macOS cannot find a login item for this app bundle."),
         QStringLiteral("Zembo's entry in Startup Applications cannot be read.")},
        {QStringLiteral("macOS returned an unknown launch-at-login state."),
         QStringLiteral("The system returned an unknown launch-at-login state.")},
        {QStringLiteral("Zembo launch at login requires user approval in System Settings."),
         QStringLiteral("Zembo launch at login requires user approval in Startup Applications.")},
        // Network Tracking: NetworkManager gives the names, no permission gates them
        {QStringLiteral("This Mac restricts location permission changes."),
         QStringLiteral("This computer restricts location permission changes.")},
        {QStringLiteral("macOS is blocking network names. Zembo may show generic labels until this is allowed."),
         QStringLiteral("The system is blocking network names. Zembo may show generic labels until this is allowed.")},
        {QStringLiteral("macOS returned an unknown location permission state."),
         QStringLiteral("The system returned an unknown location permission state.")},
        {QStringLiteral("macOS gates Wi-Fi and hotspot names behind Location Services. Zembo uses it only to read "
                        "the local network name."),
         QStringLiteral("NetworkManager provides Wi-Fi and hotspot names. Zembo uses it only to read the local "
                        "network name.")},
        // Usage
        {QStringLiteral("Clears usage totals, charts, and breakdowns saved on this Mac."),
         QStringLiteral("Clears usage totals, charts, and breakdowns saved on this computer.")},
        {QStringLiteral("This clears saved usage totals, charts, speed samples, and network breakdown history on "
                        "this Mac."),
         QStringLiteral("This clears saved usage totals, charts, speed samples, and network breakdown history on "
                        "this computer.")},
        // Notifications: the desktop's notification service allows them; "Open Settings" opens its settings
        {QStringLiteral("Notifications are blocked for Zembo. Open System Settings to allow them again."),
         QStringLiteral("Notifications are blocked for Zembo. Open the desktop's notification settings to allow "
                        "them again.")},
        {QStringLiteral("Banners are allowed, but notification sounds are disabled in macOS."),
         QStringLiteral("Banners are allowed, but notification sounds are disabled in the desktop's notification "
                        "service.")},
        {QStringLiteral("macOS can deliver Zembo notifications quietly. You can upgrade this in System Settings."),
         QStringLiteral("The desktop's notification service can deliver Zembo notifications quietly. You can "
                        "upgrade this in the desktop's notification settings.")},
        {QStringLiteral("macOS returned an unknown notification state."),
         QStringLiteral("The desktop's notification service returned an unknown notification state.")},
        {QStringLiteral("macOS permission"), QStringLiteral("Desktop permission")},
        // Privacy
        {QStringLiteral("Usage history, speed samples, network names, settings, and speed test results stay on "
                        "this Mac."),
         QStringLiteral("Usage history, speed samples, network names, settings, and speed test results stay on "
                        "this computer.")},
        {QStringLiteral("Network names, when macOS permission allows it"),
         QStringLiteral("Network names, when the system allows it")},
        {QStringLiteral("Location Services reads the current Wi-Fi or hotspot name so local usage can be grouped "
                        "correctly."),
         QStringLiteral("NetworkManager reads the current Wi-Fi or hotspot name so local usage can be grouped "
                        "correctly.")},
        {QStringLiteral("Login Items lets Zembo start counting after you log in, before you remember to open it."),
         QStringLiteral("Startup Applications lets Zembo start counting after you log in, before you remember to "
                        "open it.")},
        {QStringLiteral("Sends basic app events to Google Analytics and, when configured, PostHog, including "
                        "launch, opened views, tutorial steps, settings changes, and speed test status. Google "
                        "Analytics also receives app version, macOS version, and chip type. Zembo never sends "
                        "network names, IP addresses, websites, apps, content, usage totals, or speed values."),
         QStringLiteral("Sends basic app events to Google Analytics and, when configured, PostHog, including "
                        "launch, opened views, tutorial steps, settings changes, and speed test status. Google "
                        "Analytics also receives app version, %1 version, and chip type. Zembo never sends "
                        "network names, IP addresses, websites, apps, content, usage totals, or speed values.")},
        {QStringLiteral("This clears local Zembo data and preferences on this Mac. It cannot be undone."),
         QStringLiteral("This clears local Zembo data and preferences on this computer. It cannot be undone.")},
        // About and the diagnostics: the desktop knows the program by its application ID
        {QStringLiteral("Bundle ID"), QStringLiteral("Application ID")},
        {QStringLiteral("Bundle ID: "), QStringLiteral("Application ID: ")},
        // Diagnostics: the line names the system by its os-release name
        {QStringLiteral("macOS: "), QStringLiteral("System: ")},
    };
    // The returned reference is to the static itself; no copy is made per call.
    return changes;
}

// A replacement is returned as it stands. The one holding "%1" comes back with the placeholder
// still in it.
QString desktopWording(const QString& text) {
    // Built once from desktopWordingChanges(), so both functions always agree. The vector is
    // walked only on the first call; after that each lookup is a single hash probe.
    static const QHash<QString, QString> byOriginal = [] {
        QHash<QString, QString> table;
        for (const auto& [original, here] : desktopWordingChanges()) {
            // QHash::insert replaces an existing value. If an original were listed twice, the
            // later pair in the vector would win.
            table.insert(original, here);
        }
        return table;
    }();
    // The comparison is exact and case-sensitive. A text differing from an original by even one
    // character or trailing space is returned unchanged, as is any text not in the table.
    return byOriginal.value(text, text);
}

}  // namespace zembo

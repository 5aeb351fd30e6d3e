/*
 * Runs the workspace and storage actions the settings window triggers: finding and revealing the
 * data folder, removing stored preferences, and opening addresses. The two settings-page addresses
 * are sent to ordered lists of desktop programs and started through startFirstInstalled. When none
 * of those programs starts, one warning says whether none is installed or the found one failed.
 * Any other address reaches the workspace only after a strict URL check. The program lists are
 * function-local statics, built on first call and returned by reference.
 */
#include "ui/settings/settings_desktop_actions.h"

#include "platform/user_defaults.h"
#include "platform/workspace.h"
#include "telemetry/history/telemetry_persistence.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace zembo {

std::optional<QString> dataFolderPath() {
    // The folder is derived from the history file's location, as its parent directory, rather than
    // kept as a setting of its own.
    const std::optional<QString> historyFile = TelemetryPersistence::standardFilePath();
    if (!historyFile) {
        return std::nullopt;
    }
    return QFileInfo(*historyFile).absolutePath();
}

void openDataFolder(const std::optional<QString>& folder, DesktopPrograms& programs) {
    if (!folder) {
        return;
    }
    // A failure (a file of that name, no permission) still reveals the address.
    QDir().mkpath(*folder);
    programs.revealInFileManager(*folder);
}

void removeStoredPreferences(UserDefaults& defaults) { defaults.removeKeysWithPrefix(QStringLiteral("Zembo.")); }

const std::vector<ProgramLaunch>& locationSettingsPrograms() {
    // Order matters: the first installed entry is the one started, and later entries are only
    // fallbacks.
    static const std::vector<ProgramLaunch> programs = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("location")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_networkmanagement")}},
        {QStringLiteral("nm-connection-editor"), {}},
    };
    return programs;
}

const std::vector<ProgramLaunch>& notificationSettingsPrograms() {
    static const std::vector<ProgramLaunch> programs = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
        {QStringLiteral("xfce4-notifyd-config"), {}},
    };
    return programs;
}

namespace {

// Starts the desktop's settings page, or says once why it did not open, as
// a link nothing opens does: a button that does nothing and says nothing
// is a dead end.
void openSettingsPage(DesktopPrograms& programs, const std::vector<ProgramLaunch>& candidates, const QString& page) {
    // Only when nothing started does it look for any installed candidate, and that only picks the
    // warning's reason.
    if (startFirstInstalled(programs, candidates)) return;
    const bool installed = std::any_of(candidates.begin(), candidates.end(), [&programs](const ProgramLaunch& c) {
        return !programs.findProgram(c.program).isEmpty();
    });
    warnCouldNotOpen(page, installed ? QStringLiteral("its settings program did not start")
                                     : QStringLiteral("no desktop settings program is installed"));
}

}  // namespace

void openURLString(const QString& address, Workspace& workspace, DesktopPrograms& programs) {
    if (address == kLocationServicesSettingsAddress) {
        openSettingsPage(programs, locationSettingsPrograms(), QStringLiteral("location settings"));
        return;
    }
    if (address == kNotificationsSettingsAddress) {
        openSettingsPage(programs, notificationSettingsPrograms(), QStringLiteral("notification settings"));
        return;
    }
    // StrictMode rejects malformed text instead of correcting it. Empty text and relative URLs (no
    // scheme) are dropped as well, so only absolute addresses reach the workspace.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.isRelative()) {
        return;
    }
    workspace.openURL(url);
}

const std::vector<ProgramLaunch>& activityMonitorPrograms() {
    // clang-format off
    static const std::vector<ProgramLaunch> programs = {
        {QStringLiteral("gnome-system-monitor"), {}},  {QStringLiteral("plasma-systemmonitor"), {}},
        {QStringLiteral("ksysguard"), {}},             {QStringLiteral("mate-system-monitor"), {}},
        {QStringLiteral("xfce4-taskmanager"), {}},     {QStringLiteral("lxtask"), {}},
        {QStringLiteral("qps"), {}},
    };
    // clang-format on
    return programs;
}

// The result is discarded: unlike the settings pages, no warning is written when no monitor is
// installed.
void openActivityMonitor(DesktopPrograms& programs) { startFirstInstalled(programs, activityMonitorPrograms()); }

}  // namespace zembo

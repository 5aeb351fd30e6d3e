#pragma once

#include "platform/desktop_programs.h"

#include <QString>
#include <optional>
#include <vector>

namespace zembo {

class UserDefaults;
class Workspace;

// The small workspace and storage actions beside the settings window. None
// reports a failure to the window: a step that fails is skipped, and only a
// settings page that cannot be opened writes one warning.

// The folder that holds the usage history ("Zembo" under the user's data
// folder), or none when the system names no data folder. Creates nothing.
std::optional<QString> dataFolderPath();
// Creates the folder when missing (a failure is ignored) and shows it
// selected in the desktop's file manager; nothing without a folder.
void openDataFolder(const std::optional<QString>& folder, DesktopPrograms& programs);

// Removes every stored key that begins with "Zembo." (case-sensitive; the
// lower-case word or the word without its dot stays). Registered defaults
// are untouched, so every registered setting reads its default again.
void removeStoredPreferences(UserDefaults& defaults);

// The desktop pages the settings window opens by address: Location
// Services and the notifications page.
inline const QString kLocationServicesSettingsAddress =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_LocationServices");
inline const QString kNotificationsSettingsAddress =
    QStringLiteral("x-apple.systempreferences:com.apple.Notifications-Settings.extension");

// The Linux desktops' counterparts of those pages, tried in order: the
// location or network settings, and the notification settings.
const std::vector<ProgramLaunch>& locationSettingsPrograms();
const std::vector<ProgramLaunch>& notificationSettingsPrograms();

// Opens an address with the desktop. The two settings pages above start
// the first installed program of their list instead (one warning when none
// is installed or it does not start); any other text opens
// through the workspace when it is a valid address and is ignored otherwise.
void openURLString(const QString& address, Workspace& workspace, DesktopPrograms& programs);

// The desktop's system monitors, in the order they are tried.
const std::vector<ProgramLaunch>& activityMonitorPrograms();
// Starts the first installed system monitor; nothing when none is.
void openActivityMonitor(DesktopPrograms& programs);

}  // namespace zembo

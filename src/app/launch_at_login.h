#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace zembo {

class LoginItemService;
class ProductAnalytics;
class Scheduler;
class UserDefaults;

// Keeps the login item in line with "Zembo.settings.launchAtLogin": at every
// launch and whenever the user flips the switch. It remembers the program
// path it registered and registers again when the program has moved; it
// never registers a copy that runs from a removable or temporary mount.
// Every outcome goes to the log; nothing is reported to the caller.
class LaunchAtLogin {
public:
    struct Dependencies {
        LoginItemService& service;
        UserDefaults& defaults;
        ProductAnalytics& analytics;
        Scheduler& mainThread;
        // The running program's path with every symbolic link resolved.
        std::function<QString()> programPath = &LaunchAtLogin::runningProgramPath;
    };

    explicit LaunchAtLogin(Dependencies dependencies) : d_(std::move(dependencies)) {}

    // Applies the setting (absent or not a boolean: on).
    void refreshLaunchAtLogin();
    void setLaunchAtLogin(bool enabled);

    // Whether a copy at path would vanish: a mounted volume, a translocated
    // copy, or a removable or temporary mount on Linux.
    static bool isTemporaryLocation(const QString& path);
    static QString runningProgramPath();

private:
    void registerLoginItem(const QString& path);
    void unregisterLoginItem();

    Dependencies d_;
    // Queued work (the analytics report) is dropped with this object, which
    // its dependencies outlive.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zembo

/*
 * Brings the login item in line with a wanted on or off state through the injected service,
 * defaults store and scheduler. refreshLaunchAtLogin reads the stored setting and hands it to
 * setLaunchAtLogin. That method unregisters when off; when on, and the program path is outside a
 * temporary mount, it uses the service's status and the remembered path to decide whether to
 * register. The remembered path is written only after a successful register and removed only after
 * a successful unregister, so a failed call leaves the old record for the next attempt.
 */
#include "app/launch_at_login.h"

#include "analytics/product_analytics.h"
#include "platform/desktop_wording.h"
#include "platform/logging.h"
#include "platform/login_item_service.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "platform/settings_keys.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zembo {

void LaunchAtLogin::refreshLaunchAtLogin() {
    setLaunchAtLogin(d_.defaults.boolValue(keys::settings::launchAtLogin).value_or(true));
}

void LaunchAtLogin::setLaunchAtLogin(bool enabled) {
    const QString path = d_.programPath();
    // Turning it off unregisters whatever the status and wherever the program runs, so a copy on a
    // temporary mount can still remove its item.
    if (!enabled) {
        unregisterLoginItem();
        return;
    }
    // Checked before the service is asked, so a copy on a temporary mount never touches an
    // existing item, not even one registered for an installed copy.
    if (isTemporaryLocation(path)) {
        qCInfo(zemboLog).noquote()
            << QStringLiteral("Zembo launch at login skipped because the app is running from a temporary location: %1")
                   .arg(path);
        return;
    }
    const LoginItemStatus status = d_.service.status();
    switch (status) {
        case LoginItemStatus::enabled: {
            // Any other remembered path means the item belongs to another copy or was not made
            // here.
            if (d_.defaults.stringValue(keys::launchAtLogin::registeredBundlePath) == path) {
                return;
            }
            // Registered for another copy, or by other means: start over for this one.
            if (const auto error = d_.service.unregisterItem()) {
                qCWarning(zemboLog).noquote() << QStringLiteral("Zembo launch at login refresh failed: %1").arg(*error);
                return;
            }
            registerLoginItem(path);
            return;
        }
        case LoginItemStatus::notRegistered:
        // Both unregistered states register this path.
        case LoginItemStatus::notFound: registerLoginItem(path); return;
        case LoginItemStatus::requiresApproval:
            // Nothing is registered while approval is pending, and the remembered path keeps its
            // old value.
            qCInfo(zemboLog).noquote() << desktopWording(
                QStringLiteral("Zembo launch at login requires user approval in System Settings."));
            return;
    }
    // Reached only when status holds a value outside the listed cases, since every case returns.
    qCWarning(zemboLog).noquote()
        << QStringLiteral("Zembo launch at login has an unknown status: %1").arg(static_cast<int>(status));
}

void LaunchAtLogin::registerLoginItem(const QString& path) {
    // On failure neither the analytics event nor the remembered path is recorded.
    if (const auto error = d_.service.registerItem(path)) {
        qCWarning(zemboLog).noquote() << QStringLiteral("Zembo launch at login registration failed: %1").arg(*error);
        return;
    }
    ProductAnalytics* analytics = &d_.analytics;
    // The task captures a raw analytics pointer and a weak pointer, never this, so it uses nothing
    // of this object.
    d_.mainThread.post([analytics, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) analytics->capture(ZemboPostHogEvent::loginItemAddedSuccessfully);
    });
    // Written after a successful register, so the enabled case can tell this copy's item from
    // another's.
    d_.defaults.setString(keys::launchAtLogin::registeredBundlePath, path);
    qCDebug(zemboLog).noquote() << QStringLiteral("Zembo launch at login registered for %1").arg(path);
}

void LaunchAtLogin::unregisterLoginItem() {
    if (const auto error = d_.service.unregisterItem()) {
        qCWarning(zemboLog).noquote() << QStringLiteral("Zembo launch at login unregister failed: %1").arg(*error);
        return;
    }
    // Removed only after success, so a failed unregister keeps the old record.
    d_.defaults.remove(keys::launchAtLogin::registeredBundlePath);
    qCDebug(zemboLog).noquote() << QStringLiteral("Zembo launch at login unregistered.");
}

// For example, a path under /tmp/.mount_ counts, while a path under /opt does not.
bool LaunchAtLogin::isTemporaryLocation(const QString& path) {
    // "/Volumes/" and "/AppTranslocation/" are where a copy that is not
    // installed runs elsewhere; on Linux that is a removable volume the
    // desktop mounted, or a self-mounting bundle unpacked under /tmp.
    return path.startsWith(QLatin1String("/Volumes/")) || path.contains(QLatin1String("/AppTranslocation/")) ||
           path.startsWith(QLatin1String("/media/")) || path.startsWith(QLatin1String("/run/media/")) ||
           path.startsWith(QLatin1String("/tmp/.mount_"));
}

// Resolving symbolic links lets two paths to the same installed program match the remembered path.
QString LaunchAtLogin::runningProgramPath() {
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

}  // namespace zembo

#pragma once

#include "platform/location_authorization.h"
#include "platform/notification_service.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zembo {

class ZemboNotificationCenter;

// The settings window's record of the two permissions the program depends
// on: Location (which gates Wi-Fi names) and notifications, with whether
// the desktop lets the program's notifications sound. It keeps them
// current and carries the notification-permission request. Statuses are
// kept as the platform reports them, values outside the known ones
// included. Main thread only.
class ZemboSettingsPermissionModel final : public QObject, public LocationManagerDelegate {
    Q_OBJECT
public:
    struct Dependencies {
        // A manager of the model's own, whose delegate it becomes.
        std::unique_ptr<LocationManager> locationManager;
        // Where the notification settings are read.
        NotificationService& notificationCenter;
        // The notification engine's permission flow: asking through it
        // shares the engine's in-flight flag, so two overlapping requests
        // report one prompt.
        ZemboNotificationCenter& notificationFlow;
    };

    explicit ZemboSettingsPermissionModel(Dependencies dependencies, QObject* parent = nullptr);
    ~ZemboSettingsPermissionModel() override;

    NotificationAuthorization notificationAuthorizationStatus() const { return notificationStatus_; }
    bool notificationSoundEnabled() const { return notificationSound_; }
    LocationAuthorizationStatus locationAuthorizationStatus() const { return locationStatus_; }
    LocationManager& locationManager() { return *locationManager_; }

    // Copies the manager's current status (the window does this each time
    // it is shown).
    void readLocationAuthorizationStatus();
    // Re-reads the notification settings and publishes the status and the
    // sound flag; done runs afterwards.
    void refreshNotificationStatus(std::function<void()> done = {});
    // Asks the desktop for permission through the engine's flow (prompt and
    // outcome to product analytics while undetermined, the answer to Google
    // Analytics, "app_error" on failure), then refreshes; done runs last.
    void requestNotificationAuthorization(std::function<void()> done = {});

    void locationManagerDidChangeAuthorization(LocationManager& manager) override;
    void locationManagerDidUpdateLocations(LocationManager&) override {}

signals:
    // A published value changed.
    void changed();

private:
    void setLocationStatus(LocationAuthorizationStatus status);

    std::unique_ptr<LocationManager> locationManager_;
    NotificationService& notificationCenter_;
    ZemboNotificationCenter& notificationFlow_;
    NotificationAuthorization notificationStatus_ = NotificationAuthorization::notDetermined;
    bool notificationSound_ = false;
    LocationAuthorizationStatus locationStatus_ = LocationAuthorizationStatus::NotDetermined;
};

}  // namespace zembo

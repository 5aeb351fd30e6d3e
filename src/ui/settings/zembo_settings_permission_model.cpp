/*
 * Holds the Location and notification permission statuses for the settings window. It emits
 * changed only when a published value actually differs. Location changes arrive through the
 * delegate callback or through an explicit re-read. Notification settings are read asynchronously,
 * and each async callback checks a QPointer. If the model has been destroyed in the meantime, its
 * state is left alone, but the caller's done still runs.
 */
#include "ui/settings/zembo_settings_permission_model.h"

#include "notifications/zembo_notification_center.h"

#include <QPointer>

namespace zembo {

ZemboSettingsPermissionModel::ZemboSettingsPermissionModel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      locationManager_(std::move(dependencies.locationManager)),
      notificationCenter_(dependencies.notificationCenter),
      notificationFlow_(dependencies.notificationFlow) {
    // The delegate is set before the first read, so a change reported after construction is not
    // missed. The initial status is stored directly, without emitting, because nothing can be
    // connected yet.
    locationManager_->setDelegate(this);
    locationStatus_ = locationManager_->authorizationStatus();
}

// The delegate is detached here because the owned manager outlives this destructor body until
// member destruction. Without this, a late callback could reach a half-destroyed model.
ZemboSettingsPermissionModel::~ZemboSettingsPermissionModel() { locationManager_->setDelegate(nullptr); }

void ZemboSettingsPermissionModel::readLocationAuthorizationStatus() {
    setLocationStatus(locationManager_->authorizationStatus());
}

void ZemboSettingsPermissionModel::locationManagerDidChangeAuthorization(LocationManager& manager) {
    setLocationStatus(manager.authorizationStatus());
}

// Emitting only on a real change keeps repeated reads, such as one each time the window is shown,
// from rebuilding the page.
void ZemboSettingsPermissionModel::setLocationStatus(LocationAuthorizationStatus status) {
    if (status == locationStatus_) {
        return;
    }
    locationStatus_ = status;
    emit changed();
}

void ZemboSettingsPermissionModel::refreshNotificationStatus(std::function<void()> done) {
    QPointer<ZemboSettingsPermissionModel> self(this);
    // Both fields are compared before either is assigned. A change to the sound flag alone still
    // emits changed.
    notificationCenter_.notificationSettings([self, done = std::move(done)](NotificationSettings settings) {
        if (self) {
            const bool differs = settings.authorizationStatus != self->notificationStatus_ ||
                                 settings.soundEnabled != self->notificationSound_;
            self->notificationStatus_ = settings.authorizationStatus;
            self->notificationSound_ = settings.soundEnabled;
            if (differs) {
                emit self->changed();
            }
        }
        // done runs whether or not the model survived, so a caller waiting on it is always
        // released.
        if (done) {
            done();
        }
    });
}

void ZemboSettingsPermissionModel::requestNotificationAuthorization(std::function<void()> done) {
    QPointer<ZemboSettingsPermissionModel> self(this);
    // The granted flag is ignored. The refresh re-reads the real status and sound setting, which
    // also covers a partial or provisional grant.
    notificationFlow_.requestAuthorization([self, done = std::move(done)](bool) mutable {
        if (!self) {
            if (done) done();
            return;
        }
        self->refreshNotificationStatus(std::move(done));
    });
}

}  // namespace zembo

#include "moc_zembo_settings_permission_model.cpp"

/*
 * Connects a LocationManager's delegate events to one owner callback, onAuthorizationChange. The
 * constructor registers the broker as delegate, and the destructor unregisters it before the owned
 * manager is destroyed with it. applyLaunchAuthorization is the start-up step: it either asks for
 * permission or starts updates.
 */
#include "telemetry/network/wifi_permission_broker.h"

namespace zembo {

WiFiSSIDPermissionBroker::WiFiSSIDPermissionBroker(std::unique_ptr<LocationManager> manager)
    : manager_(std::move(manager)) {
    manager_->setDelegate(this);
}

WiFiSSIDPermissionBroker::~WiFiSSIDPermissionBroker() {
    // The manager goes with the broker; make sure it never calls back into it.
    manager_->setDelegate(nullptr);
}

void WiFiSSIDPermissionBroker::locationManagerDidChangeAuthorization(LocationManager& manager) {
    // Only "always" starts updates here; "when in use" starts them only at launch.
    if (manager.authorizationStatus() == LocationAuthorizationStatus::AuthorizedAlways) {
        manager.startUpdatingLocation();
    }
    if (onAuthorizationChange) {
        onAuthorizationChange();
    }
}

void WiFiSSIDPermissionBroker::locationManagerDidUpdateLocations(LocationManager& manager) {
    // One location is enough to fire the callback, so updates stop at the first delivery instead
    // of running on.
    manager.stopUpdatingLocation();
    if (onAuthorizationChange) {
        onAuthorizationChange();
    }
}

void WiFiSSIDPermissionBroker::applyLaunchAuthorization() {
    // With location services off, nothing is requested and the owner is not told.
    if (!manager_->locationServicesEnabled()) {
        return;
    }
    switch (manager_->authorizationStatus()) {
        // No callback here: the answer to the request arrives later through
        // locationManagerDidChangeAuthorization.
        case LocationAuthorizationStatus::NotDetermined: manager_->requestWhenInUseAuthorization(); break;
        case LocationAuthorizationStatus::AuthorizedAlways:
        case LocationAuthorizationStatus::AuthorizedWhenInUse:
            manager_->startUpdatingLocation();
            if (onAuthorizationChange) {
                onAuthorizationChange();
            }
            break;
        case LocationAuthorizationStatus::Restricted:
        case LocationAuthorizationStatus::Denied: break;
    }
}

}  // namespace zembo

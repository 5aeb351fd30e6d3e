#pragma once

#include "platform/location_authorization.h"

#include <functional>
#include <memory>

namespace zembo {

// Holds the Location permission that makes Wi-Fi names readable: once it is
// granted it starts a location update, and it tells its owner through one
// callback whenever the permission changes or the first location arrives,
// so the owner can identify the network again. The location is never used.
class WiFiSSIDPermissionBroker final : public LocationManagerDelegate {
public:
    // Takes the manager and becomes its delegate.
    explicit WiFiSSIDPermissionBroker(std::unique_ptr<LocationManager> manager);
    // Releases the manager and the callback; running updates are not stopped.
    ~WiFiSSIDPermissionBroker() override;

    WiFiSSIDPermissionBroker(const WiFiSSIDPermissionBroker&) = delete;
    WiFiSSIDPermissionBroker& operator=(const WiFiSSIDPermissionBroker&) = delete;

    LocationManager& manager() { return *manager_; }

    std::function<void()> onAuthorizationChange;

    void locationManagerDidChangeAuthorization(LocationManager& manager) override;
    void locationManagerDidUpdateLocations(LocationManager& manager) override;

    // What the owner does once at start: with location services on, ask for
    // the permission when it was never asked, or start updates and call
    // onAuthorizationChange at once when it is already granted.
    void applyLaunchAuthorization();

private:
    std::unique_ptr<LocationManager> manager_;
};

}  // namespace zembo

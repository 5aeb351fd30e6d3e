#pragma once

namespace zembo {

// The Location permission that gates reading Wi-Fi names. The raw values
// are the platform's.
enum class LocationAuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

class LocationManager;

// Receives the manager's events, on the main thread.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidChangeAuthorization(LocationManager& manager) = 0;
    // A location arrived; the location itself is of no interest here.
    virtual void locationManagerDidUpdateLocations(LocationManager& manager) = 0;
};

// The system's location service as far as the Wi-Fi name needs it.
class LocationManager {
public:
    virtual ~LocationManager() = default;

    // Whether location services are on system-wide.
    virtual bool locationServicesEnabled() const = 0;
    virtual LocationAuthorizationStatus authorizationStatus() const = 0;
    virtual void requestWhenInUseAuthorization() = 0;
    virtual void startUpdatingLocation() = 0;
    virtual void stopUpdatingLocation() = 0;

    // Not owned; nullptr clears it.
    void setDelegate(LocationManagerDelegate* delegate) { delegate_ = delegate; }
    LocationManagerDelegate* delegate() const { return delegate_; }

private:
    LocationManagerDelegate* delegate_ = nullptr;
};

}  // namespace zembo

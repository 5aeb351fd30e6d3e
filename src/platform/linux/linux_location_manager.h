#pragma once

#include "platform/location_authorization.h"
#include "platform/scheduler.h"

namespace zembo {

// Linux needs no permission to read Wi-Fi names: location services count as
// on, the permission as granted, and starting updates delivers one location
// soon after (on the main thread, through the scheduler), as a Mac does once
// the user has granted it.
class LinuxLocationManager final : public LocationManager {
public:
    explicit LinuxLocationManager(Scheduler& scheduler);
    ~LinuxLocationManager() override;

    bool locationServicesEnabled() const override { return true; }
    LocationAuthorizationStatus authorizationStatus() const override {
        return LocationAuthorizationStatus::AuthorizedAlways;
    }
    void requestWhenInUseAuthorization() override {}
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override { updating_ = false; }
    bool isUpdatingLocation() const { return updating_; }

private:
    Scheduler& scheduler_;
    bool updating_ = false;
    // Shared with posted deliveries, which find it false once the manager is gone.
    std::shared_ptr<bool> alive_;
};

}  // namespace zembo

/*
 * Delivers a single location update through the scheduler after startUpdatingLocation, and nothing
 * more.
 */
#include "platform/linux/linux_location_manager.h"

namespace zembo {

LinuxLocationManager::LinuxLocationManager(Scheduler& scheduler)
    : scheduler_(scheduler), alive_(std::make_shared<bool>(true)) {}

// Clearing the shared flag, rather than only freeing it, tells posted deliveries that still hold a
// weak reference to do nothing.
LinuxLocationManager::~LinuxLocationManager() { *alive_ = false; }

void LinuxLocationManager::startUpdatingLocation() {
    if (updating_) {
        return;
    }
    updating_ = true;
    std::weak_ptr<bool> alive = alive_;
    // If stopUpdatingLocation runs before this posted delivery, the delivery is dropped.
    scheduler_.post([this, alive] {
        const auto flag = alive.lock();
        if (!flag || !*flag || !updating_) {
            return;
        }
        if (LocationManagerDelegate* receiver = delegate()) {
            receiver->locationManagerDidUpdateLocations(*this);
        }
    });
}

}  // namespace zembo

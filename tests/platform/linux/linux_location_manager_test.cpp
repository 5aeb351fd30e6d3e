#include "platform/linux/linux_location_manager.h"

#include "manual_scheduler.h"
#include "telemetry/network/wifi_permission_broker.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::ManualScheduler;

// On Linux the permission counts as granted: the launch check refreshes at
// once, the one location follows on the main thread and stops the updates.
TEST(LinuxLocationManagerTest, LaunchRefreshesTwiceThroughTheBroker) {
    ManualScheduler scheduler;
    auto owned = std::make_unique<LinuxLocationManager>(scheduler);
    LinuxLocationManager* manager = owned.get();
    WiFiSSIDPermissionBroker broker(std::move(owned));
    int refreshes = 0;
    broker.onAuthorizationChange = [&] { ++refreshes; };

    broker.applyLaunchAuthorization();
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(manager->isUpdatingLocation());

    scheduler.runPosted();
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(manager->isUpdatingLocation());

    scheduler.runPosted();
    EXPECT_EQ(refreshes, 2);  // one location only
}

TEST(LinuxLocationManagerTest, NoDeliveryAfterStopOrDestruction) {
    ManualScheduler scheduler;
    int deliveries = 0;
    struct Counter final : LocationManagerDelegate {
        int* count;
        explicit Counter(int* c) : count(c) {}
        void locationManagerDidChangeAuthorization(LocationManager&) override {}
        void locationManagerDidUpdateLocations(LocationManager&) override { ++*count; }
    } counter(&deliveries);

    {
        LinuxLocationManager manager(scheduler);
        manager.setDelegate(&counter);
        manager.startUpdatingLocation();
        manager.stopUpdatingLocation();
        scheduler.runPosted();
        EXPECT_EQ(deliveries, 0);
        manager.startUpdatingLocation();
    }
    scheduler.runPosted();  // the manager is gone: nothing is delivered
    EXPECT_EQ(deliveries, 0);
}

}  // namespace
}  // namespace zembo

/*
 * Tests how WiFiSSIDPermissionBroker reacts to location-permission changes, using a
 * FakeLocationManager that it owns and serves as delegate for. Every authorization answer calls
 * onAuthorizationChange. "Always" also starts location updates, and the first delivered location
 * refreshes once more and stops them. applyLaunchAuthorization applies the same rules to the
 * status found at launch.
 */
#include "telemetry/network/wifi_permission_broker.h"

#include "fake_network_platform.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::FakeLocationManager;
using Status = LocationAuthorizationStatus;

class WiFiPermissionBrokerTest : public ::testing::Test {
protected:
    WiFiPermissionBrokerTest() {
        // The raw pointer is taken before ownership moves into the broker, so the tests can drive
        // and inspect the fake. It stays valid as long as the broker lives.
        auto owned = std::make_unique<FakeLocationManager>();
        manager = owned.get();
        broker = std::make_unique<WiFiSSIDPermissionBroker>(std::move(owned));
        // refreshes counts the callback calls that each test checks.
        broker->onAuthorizationChange = [this] { ++refreshes; };
    }

    FakeLocationManager* manager = nullptr;
    std::unique_ptr<WiFiSSIDPermissionBroker> broker;
    int refreshes = 0;
};

TEST_F(WiFiPermissionBrokerTest, GrantWhileRunningRefreshesTwiceAndStopsAfterTheFirstLocation) {
    EXPECT_EQ(manager->delegate(), broker.get());
    manager->changeAuthorization(Status::AuthorizedAlways);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(manager->updating);
    manager->deliverLocation();
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(manager->updating);
    EXPECT_EQ(manager->stops, 1);
}

// Each of the three answers refreshes once and none starts updates, AuthorizedWhenInUse included.
TEST_F(WiFiPermissionBrokerTest, DenialOrWhenInUseAnswerRefreshesOnceWithoutUpdates) {
    for (const Status status : {Status::Denied, Status::Restricted, Status::AuthorizedWhenInUse}) {
        manager->changeAuthorization(status);
    }
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(manager->starts, 0);
}

// A null callback is allowed, and the start/stop cycle still runs.
TEST_F(WiFiPermissionBrokerTest, WithoutACallbackUpdatesStillStartAndStop) {
    broker->onAuthorizationChange = nullptr;
    manager->changeAuthorization(Status::AuthorizedAlways);
    manager->deliverLocation();
    EXPECT_EQ(manager->starts, 1);
    EXPECT_EQ(manager->stops, 1);
}

// With services on, NotDetermined requests authorization. Both authorized statuses start updates
// and refresh once, so at launch WhenInUse is treated like Always. With services off, nothing
// happens.
TEST_F(WiFiPermissionBrokerTest, LaunchActsOnTheStatusWhenServicesAreOn) {
    struct Case {
        bool servicesEnabled;
        Status status;
        int requests, starts, refreshes;
    };
    for (const Case& c : std::vector<Case>{{true, Status::NotDetermined, 1, 0, 0},
                                           {true, Status::Denied, 0, 0, 0},
                                           {true, Status::Restricted, 0, 0, 0},
                                           {true, Status::AuthorizedAlways, 0, 1, 1},
                                           {true, Status::AuthorizedWhenInUse, 0, 1, 1},
                                           {false, Status::AuthorizedAlways, 0, 0, 0},
                                           {false, Status::NotDetermined, 0, 0, 0}}) {
        manager->servicesEnabled = c.servicesEnabled;
        manager->status = c.status;
        // The fixture is shared across rows, so the counters are reset before each one.
        manager->authorizationRequests = manager->starts = refreshes = 0;
        broker->applyLaunchAuthorization();
        EXPECT_EQ(manager->authorizationRequests, c.requests) << static_cast<int>(c.status);
        EXPECT_EQ(manager->starts, c.starts) << static_cast<int>(c.status);
        EXPECT_EQ(refreshes, c.refreshes) << static_cast<int>(c.status);
    }
}

}  // namespace
}  // namespace zembo

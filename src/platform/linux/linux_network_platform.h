#pragma once

#include "platform/linux/linux_location_manager.h"
#include "platform/linux/network_manager_wifi_client.h"
#include "platform/linux/qprocess_runner.h"
#include "platform/linux/rtnetlink_interfaces.h"

#include <memory>

namespace zembo {

// The real sources of the network readings on Linux, in one place.
struct LinuxNetworkPlatform {
    RtnetlinkInterfaces interfaces;
    NetworkManagerWiFiClient wifiClient;
    EmptyWiFiStatusStore wifiStatusStore;
    QProcessRunner processRunner;

    static std::unique_ptr<LocationManager> makeLocationManager(Scheduler& scheduler) {
        return std::make_unique<LinuxLocationManager>(scheduler);
    }
};

}  // namespace zembo

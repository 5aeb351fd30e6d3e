#pragma once

// A machine for store tests: scripted interface counters and routes, fake
// Wi-Fi and processes, a fake clock with a manual scheduler, recording
// analytics and a path monitor the test drives.
#include "fake_clock.h"
#include "fake_network_platform.h"
#include "fake_path_monitor.h"
#include "manual_scheduler.h"
#include "qt_printers.h"
#include "recording_product_analytics.h"
#include "store/network_telemetry_store.h"

namespace zembo::testing {

inline const QTimeZone kStoreTestZone("Europe/Berlin");

struct FakeMachine {
    UserDefaults defaults;
    FakeClock clock{Calendar(kStoreTestZone).date(2026, 3, 11, 10, 0)};
    ManualScheduler scheduler{&clock};
    RecordingProductAnalytics analytics;
    FakeNetworkInterfaces interfaces;
    FakeWiFiClient wifi;
    FakeWiFiStatusStore wifiStatus;
    FakeProcessRunner processes;
    NetworkProbes probes{interfaces, wifi, wifiStatus, processes};
    FakePathMonitor pathMonitor;

    struct Counter {
        QString name;
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
    };
    // The interfaces the next counter reading finds, all up.
    void setInterfaceCounters(const std::vector<Counter>& counters) {
        interfaces.enumeration = InterfaceEnumeration{};
        for (const auto& c : counters) {
            InterfaceCounters ic;
            ic.name = c.name;
            ic.isUp = true;
            ic.receivedBytes = c.received;
            ic.sentBytes = c.sent;
            interfaces.enumeration.interfaces.push_back(ic);
        }
    }
    // The default route leaves through `name` to `gateway`.
    void routeThrough(const QString& name, const QString& gateway) {
        interfaces.ipv4Default = DefaultRoute{name, gateway};
        interfaces.routers[name] = gateway;
    }
    // The store's seams on this machine, in the test time zone; callers add the rest.
    NetworkTelemetryStore::Dependencies dependencies() {
        return NetworkTelemetryStore::Dependencies{.defaults = defaults,
                                                   .clock = clock,
                                                   .scheduler = scheduler,
                                                   .analytics = analytics,
                                                   .interfaces = interfaces,
                                                   .probes = probes,
                                                   .pathMonitor = &pathMonitor,
                                                   .timeZone = kStoreTestZone};
    }
};

}  // namespace zembo::testing

/*
 * Fakes of the interface list, the Wi-Fi client, the Wi-Fi status store, the process runner and
 * the location manager, each answering from public fields a test fills before the code under test
 * asks. Lookups by interface name give an empty answer (nullopt, an empty list or a default
 * outcome) for any name not scripted. The process runner records every run and the location
 * manager counts its calls. The location manager's test-side methods call its delegate back at
 * once, and only when one is set.
 */
#pragma once

// Scripted stand-ins for the system's network readings.

#include "platform/location_authorization.h"
#include "platform/network_interfaces.h"
#include "platform/process_runner.h"
#include "platform/wifi_probe.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zembo::testing {

class FakeNetworkInterfaces final : public NetworkInterfaces {
public:
    InterfaceEnumeration enumeration;
    std::optional<DefaultRoute> ipv4Default;
    std::optional<DefaultRoute> ipv6Default;
    std::map<QString, QString> routers;        // interface → its own IPv4 router
    std::map<QString, QStringList> addresses;  // interface → IPv4 addresses
    std::vector<QString> wireless;             // names the kernel reports as Wi-Fi

    InterfaceEnumeration enumerateInterfaces() override { return enumeration; }
    bool isWirelessInterface(const QString& name) override {
        return std::find(wireless.begin(), wireless.end(), name) != wireless.end();
    }
    // Any family other than IPv4 gets the IPv6 route.
    std::optional<DefaultRoute> defaultRoute(AddressFamily family) override {
        return family == AddressFamily::IPv4 ? ipv4Default : ipv6Default;
    }
    std::optional<QString> ipv4Router(const QString& name) override {
        // A name with no router gives nullopt rather than an empty string.
        const auto it = routers.find(name);
        return it == routers.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    QStringList ipv4Addresses(const QString& name) override {
        const auto it = addresses.find(name);
        return it == addresses.end() ? QStringList() : it->second;
    }
};

class FakeWiFiClient final : public WiFiClient {
public:
    std::vector<WiFiInterfaceStatus> interfaces;  // in the order the system lists them
    std::optional<WiFiInterfaceStatus> defaultStatus;

    QStringList interfaceNames() override {
        QStringList names;
        for (const auto& status : interfaces) {
            names << status.interfaceName;
        }
        return names;
    }
    std::optional<WiFiInterfaceStatus> interfaceWithName(const QString& name) override {
        // When two statuses share a name, the first in the list wins.
        for (const auto& status : interfaces) {
            if (status.interfaceName == name) {
                return status;
            }
        }
        return std::nullopt;
    }
    // Not derived from interfaces, so it can name an interface the list lacks.
    std::optional<WiFiInterfaceStatus> defaultInterface() override { return defaultStatus; }
};

class FakeWiFiStatusStore final : public WiFiStatusStore {
public:
    std::map<std::pair<WiFiStatusDomain, QString>, QVariant> values;

    // Keyed by domain and name together; a pair never stored gives nullopt.
    std::optional<QVariant> wifiStatus(WiFiStatusDomain domain, const QString& name) override {
        const auto it = values.find({domain, name});
        return it == values.end() ? std::nullopt : std::optional<QVariant>(it->second);
    }
};

// Answers each interface's "iw dev <name> link" with a scripted outcome and
// records every run.
class FakeProcessRunner final : public ProcessRunner {
public:
    std::map<QString, ProcessOutcome> outcomesByInterface;
    std::vector<QStringList> runs;

    // The timeout is ignored. The interface is the second argument: for "dev wlan0 link" the name
    // is "wlan0".
    ProcessOutcome run(const QString& program, const QStringList& arguments, double) override {
        runs.push_back(QStringList{program} + arguments);
        // With fewer than two arguments the name is empty and matches only an outcome scripted
        // under the empty key.
        const QString name = arguments.size() > 1 ? arguments.at(1) : QString();
        const auto it = outcomesByInterface.find(name);
        // An unscripted interface gets a default-constructed outcome.
        return it == outcomesByInterface.end() ? ProcessOutcome{} : it->second;
    }

    // An outcome of a program that started and exited with this status and output; its other
    // fields keep their defaults.
    static ProcessOutcome exited(int status, const QByteArray& output) {
        ProcessOutcome outcome;
        outcome.started = true;
        outcome.exitStatus = status;
        outcome.standardOutput = output;
        return outcome;
    }
};

class FakeLocationManager final : public LocationManager {
public:
    bool servicesEnabled = true;
    LocationAuthorizationStatus status = LocationAuthorizationStatus::NotDetermined;
    int authorizationRequests = 0;
    int starts = 0;
    int stops = 0;
    bool updating = false;

    bool locationServicesEnabled() const override { return servicesEnabled; }
    LocationAuthorizationStatus authorizationStatus() const override { return status; }
    void requestWhenInUseAuthorization() override { ++authorizationRequests; }
    // Every call counts; updating shows only the last start or stop.
    void startUpdatingLocation() override {
        ++starts;
        updating = true;
    }
    void stopUpdatingLocation() override {
        ++stops;
        updating = false;
    }

    // What the system does when the user answers, or a location arrives.
    void changeAuthorization(LocationAuthorizationStatus newStatus) {
        // Set before the callback so the delegate reads the new status through
        // authorizationStatus().
        status = newStatus;
        if (delegate()) {
            delegate()->locationManagerDidChangeAuthorization(*this);
        }
    }
    // Carries no location data: the delegate only learns that an update came.
    void deliverLocation() {
        if (delegate()) {
            delegate()->locationManagerDidUpdateLocations(*this);
        }
    }
};

}  // namespace zembo::testing

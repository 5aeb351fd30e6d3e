/*
 * Fakes the machine a benchmark runs against. WiredInterfaces reports one interface, eth0, that is
 * up, and it carries the two byte counters the benchmark last stored. It also gives an IPv4
 * default route and router. NoWiFi answers every Wi-Fi question, and every process run, with
 * nothing. WiredMachine hands both fakes to NetworkProbes, passing the one NoWiFi object for all
 * three of its roles.
 */
#pragma once

// The machine a benchmark ticks on: one wired interface, eth0, behind a
// router, whose byte counters the benchmark moves on; no Wi-Fi, and no
// child process ever starts.
#include "platform/network_interfaces.h"
#include "platform/process_runner.h"
#include "platform/wifi_probe.h"
#include "telemetry/network/network_probes.h"

#include <cstdint>

namespace zembo::bench {

class WiredInterfaces final : public NetworkInterfaces {
public:
    // Copied into each enumeration as it is made, so a change shows up at the next tick.
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;

    InterfaceEnumeration enumerateInterfaces() override {
        InterfaceCounters eth;
        eth.name = QStringLiteral("eth0");
        eth.isUp = true;
        eth.receivedBytes = receivedBytes;
        eth.sentBytes = sentBytes;
        InterfaceEnumeration enumeration;
        enumeration.interfaces = {eth};
        return enumeration;
    }
    bool isWirelessInterface(const QString&) override { return false; }
    std::optional<DefaultRoute> defaultRoute(AddressFamily family) override {
        // Only IPv4 has a default route; an IPv6 request gets none.
        if (family != AddressFamily::IPv4) return std::nullopt;
        return DefaultRoute{QStringLiteral("eth0"), QStringLiteral("192.168.1.1")};
    }
    std::optional<QString> ipv4Router(const QString& name) override {
        if (name != QLatin1String("eth0")) return std::nullopt;
        return QStringLiteral("192.168.1.1");
    }
    QStringList ipv4Addresses(const QString&) override { return {}; }
};

class NoWiFi final : public WiFiClient, public WiFiStatusStore, public ProcessRunner {
public:
    QStringList interfaceNames() override { return {}; }
    std::optional<WiFiInterfaceStatus> interfaceWithName(const QString&) override { return std::nullopt; }
    std::optional<WiFiInterfaceStatus> defaultInterface() override { return std::nullopt; }
    std::optional<QVariant> wifiStatus(WiFiStatusDomain, const QString&) override { return std::nullopt; }
    ProcessOutcome run(const QString&, const QStringList&, double) override { return {}; }
};

struct WiredMachine {
    WiredInterfaces interfaces;
    NoWiFi wifi;
    // Declared last, so interfaces and wifi are already built when NetworkProbes takes references
    // to them.
    NetworkProbes probes{interfaces, wifi, wifi, wifi};
};

}  // namespace zembo::bench

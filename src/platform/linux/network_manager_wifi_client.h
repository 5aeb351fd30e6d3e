#pragma once

#include "platform/wifi_probe.h"

#include <QDBusConnection>

namespace zembo {

// Wi-Fi interfaces and their access points from NetworkManager over the
// system bus. The network name is the access point's raw SSID bytes decoded
// as UTF-8 (no name when they are not UTF-8); the base-station id is its
// hardware address. Every call is a short blocking D-Bus read with a time
// limit; without NetworkManager there are simply no Wi-Fi interfaces.
class NetworkManagerWiFiClient final : public WiFiClient {
public:
    explicit NetworkManagerWiFiClient(QDBusConnection bus = QDBusConnection::systemBus(), int timeoutMs = 1000);

    QStringList interfaceNames() override;
    std::optional<WiFiInterfaceStatus> interfaceWithName(const QString& name) override;
    // NetworkManager has no notion of a default Wi-Fi interface: the first
    // Wi-Fi device it lists stands for it.
    std::optional<WiFiInterfaceStatus> defaultInterface() override;

private:
    struct Device {
        QString path;
        QString interfaceName;
    };
    QList<Device> wifiDevices();
    WiFiInterfaceStatus statusOf(const Device& device);
    std::optional<QVariant> property(const QString& path, const QString& interface, const QString& name);

    QDBusConnection bus_;
    int timeoutMs_;
};

// Linux keeps no per-interface Wi-Fi status dictionaries besides what
// NetworkManager and iw report, so this source is always empty.
class EmptyWiFiStatusStore final : public WiFiStatusStore {
public:
    std::optional<QVariant> wifiStatus(WiFiStatusDomain, const QString&) override { return std::nullopt; }
};

}  // namespace zembo

/*
 * Reads Wi-Fi state from NetworkManager with blocking Properties.Get calls, each limited by
 * timeoutMs_. wifiDevices asks the manager for its devices and keeps those whose DeviceType
 * matches kDeviceTypeWifi and that report a non-empty Interface name. statusOf follows a device's
 * ActiveAccessPoint to that access point's Ssid and HwAddress. Every public query lists the
 * devices afresh and keeps nothing between calls. A failed call only yields fewer devices or a
 * status with fewer fields, never an error.
 */
#include "platform/linux/network_manager_wifi_client.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace zembo {
namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint kDeviceTypeWifi = 2;

// GetDevices' array of paths may arrive still marshalled as a QDBusArgument or already converted.
// Only the "ao" signature is demarshalled; any other shape yields an empty list, so wifiDevices
// then finds no devices.
QList<QDBusObjectPath> objectPaths(const QVariant& value) {
    QList<QDBusObjectPath> paths;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("ao")) {
            argument >> paths;
        }
    } else if (value.canConvert<QList<QDBusObjectPath>>()) {
        paths = value.value<QList<QDBusObjectPath>>();
    }
    return paths;
}

// Anything that is not an object path gives an empty string, which statusOf treats as no active
// access point.
QString objectPathText(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    return QString();
}

}  // namespace

NetworkManagerWiFiClient::NetworkManagerWiFiClient(QDBusConnection bus, int timeoutMs)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

std::optional<QVariant> NetworkManagerWiFiClient::property(const QString& path, const QString& interface,
                                                           const QString& name) {
    // Properties.Get wraps the value in a variant, which the last line unwraps.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kPropertiesInterface, QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs_);
    // An error reply or one without arguments gives nothing, so callers skip that device or field
    // rather than fail.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QList<NetworkManagerWiFiClient::Device> NetworkManagerWiFiClient::wifiDevices() {
    QList<Device> devices;
    // A bus that is not connected gives no devices at once, without waiting out a timeout.
    if (!bus_.isConnected()) {
        return devices;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface, QStringLiteral("GetDevices"));
    const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return devices;
    }
    for (const QDBusObjectPath& path : objectPaths(reply.arguments().constFirst())) {
        // Each listed device costs up to two blocking calls, so a slow bus can stall a query for
        // several timeouts.
        const std::optional<QVariant> type = property(path.path(), kDeviceInterface, QStringLiteral("DeviceType"));
        if (!type || type->toUInt() != kDeviceTypeWifi) {
            continue;
        }
        const std::optional<QVariant> name = property(path.path(), kDeviceInterface, QStringLiteral("Interface"));
        if (!name || name->toString().isEmpty()) {
            continue;
        }
        devices.append(Device{path.path(), name->toString()});
    }
    return devices;
}

WiFiInterfaceStatus NetworkManagerWiFiClient::statusOf(const Device& device) {
    WiFiInterfaceStatus status;
    status.interfaceName = device.interfaceName;
    const std::optional<QVariant> active =
        property(device.path, kWirelessInterface, QStringLiteral("ActiveAccessPoint"));
    const QString accessPoint = active ? objectPathText(*active) : QString();
    // "/" is how NetworkManager reports no active access point; the status then carries only the
    // interface name.
    if (accessPoint.isEmpty() || accessPoint == QLatin1String("/")) {
        return status;
    }
    if (const std::optional<QVariant> ssid = property(accessPoint, kAccessPointInterface, QStringLiteral("Ssid"))) {
        status.ssid = decodeSsidBytes(ssid->toByteArray());
    }
    if (const std::optional<QVariant> hardware =
            property(accessPoint, kAccessPointInterface, QStringLiteral("HwAddress"))) {
        // An empty hardware address leaves bssid unset rather than empty.
        if (!hardware->toString().isEmpty()) {
            status.bssid = hardware->toString();
        }
    }
    return status;
}

QStringList NetworkManagerWiFiClient::interfaceNames() {
    QStringList names;
    // Each call lists the devices again, so the names reflect the current NetworkManager state.
    for (const Device& device : wifiDevices()) {
        names << device.interfaceName;
    }
    return names;
}

std::optional<WiFiInterfaceStatus> NetworkManagerWiFiClient::interfaceWithName(const QString& name) {
    for (const Device& device : wifiDevices()) {
        if (device.interfaceName == name) {
            return statusOf(device);
        }
    }
    return std::nullopt;
}

std::optional<WiFiInterfaceStatus> NetworkManagerWiFiClient::defaultInterface() {
    const QList<Device> devices = wifiDevices();
    if (devices.isEmpty()) {
        return std::nullopt;
    }
    // The first device in GetDevices' order stands for the default, so the result follows
    // NetworkManager's ordering.
    return statusOf(devices.constFirst());
}

}  // namespace zembo

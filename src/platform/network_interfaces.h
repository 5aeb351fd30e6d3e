#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace zembo {

// One interface as the system lists it, with its cumulative byte counters.
struct InterfaceCounters {
    QString name;
    bool isUp = false;
    bool isLoopback = false;
    // False when the system gave no counters for the interface; such an
    // entry is ignored by the counter reading.
    bool hasCounters = true;
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
};

// The interface list in the system's order. `failed` is set when the system
// refused to list the interfaces; the list is then empty.
struct InterfaceEnumeration {
    bool failed = false;
    std::vector<InterfaceCounters> interfaces;
};

enum class AddressFamily { IPv4, IPv6 };

// The route that carries traffic by default for one address family.
struct DefaultRoute {
    QString interfaceName;           // as the system names it
    std::optional<QString> gateway;  // the router's address, when the route has one
};

// The machine's interfaces, their counters, addresses and default routes.
// Every call is a fresh, synchronous read; nothing reports an error other
// than `InterfaceEnumeration::failed`: what cannot be read is absent or empty.
class NetworkInterfaces {
public:
    virtual ~NetworkInterfaces() = default;

    virtual InterfaceEnumeration enumerateInterfaces() = 0;

    // Whether the system reports an interface of that name as a wireless
    // (Wi-Fi) device; false for any other interface and for unknown names.
    virtual bool isWirelessInterface(const QString& interfaceName) = 0;

    // The system's default route of the family (the one it prefers when
    // there are several), or nothing when there is none.
    virtual std::optional<DefaultRoute> defaultRoute(AddressFamily family) = 0;

    // The IPv4 router of the interface's own default route, or nothing.
    virtual std::optional<QString> ipv4Router(const QString& interfaceName) = 0;

    // The interface's IPv4 addresses in the system's order; empty when it has
    // none or does not exist.
    virtual QStringList ipv4Addresses(const QString& interfaceName) = 0;
};

}  // namespace zembo

#pragma once

#include "platform/network_interfaces.h"
#include "platform/process_runner.h"
#include "platform/wifi_probe.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace zembo {

// The IPv4 addresses and router of an interface, each trimmed and non-empty.
struct InterfaceIPv4Info {
    QStringList addresses;
    std::optional<QString> router;
};

// What can be read of the current Wi-Fi network.
struct WiFiReading {
    std::optional<QString> ssid;
    std::optional<QString> bssid;
    bool isPersonalHotspot = false;
};

// The interface names always tried for a Wi-Fi reading, after the one asked for.
const QStringList& fixedWiFiCandidateNames();

// Whether a character may appear in a shown Wi-Fi name: no NUL, no control
// or format characters, none of the zero-width characters.
bool isAllowedWiFiNameScalar(char32_t scalar);
// A Wi-Fi name fit to show: disallowed characters dropped, no-break spaces
// made plain, trimmed; nothing when nothing is left.
std::optional<QString> sanitizedWiFiName(const std::optional<QString>& name);
// Whether a Wi-Fi status dictionary marks the network as a personal hotspot.
bool dictionaryMarksPersonalHotspot(const QVariantMap& dictionary);
// The list without empty entries and repeats, first occurrences kept in order.
QStringList uniqueNonEmptyNames(const QStringList& names);

// The command run as the last resort for a Wi-Fi name, and how long it may take.
inline const QString kWiFiLinkCommand = QStringLiteral("/usr/sbin/iw");
constexpr double kWiFiLinkCommandTimeoutSeconds = 1.0;

// The readings of the system's network state that network detection decides
// on. Every probe is synchronous and none reports an error: what cannot be
// read comes back absent. The sources are borrowed and must outlive this.
class NetworkProbes {
public:
    NetworkProbes(NetworkInterfaces& interfaces, WiFiClient& wifiClient, WiFiStatusStore& wifiStatusStore,
                  ProcessRunner& processRunner);

    // The interface's own addresses and router, then the system default's
    // router when the interface has none.
    InterfaceIPv4Info interfaceIPv4Info(const QString& interfaceName);
    // The router alone, as interfaceIPv4Info gives it, without listing the
    // addresses.
    std::optional<QString> interfaceIPv4Router(const QString& interfaceName);
    bool isWiFiInterface(const QString& interfaceName);
    // The current Wi-Fi network: its name from the first source that has
    // one, with that source's base-station id and hotspot mark.
    WiFiReading currentWiFiReading(const QString& interfaceName);
    // The Wi-Fi status dictionaries of the interface (live state, then setup).
    std::optional<WiFiReading> airPortStoreReading(const QString& interfaceName);
    // The last resort: the system's Wi-Fi command line tool for the interface.
    std::optional<WiFiReading> networksetupWiFiReading(const QString& interfaceName);

    // Tests on the name and addresses that point to a phone's hotspot.
    bool hasHotspotAddressPrefix(const QString& interfaceName);

private:
    NetworkInterfaces& interfaces_;
    WiFiClient& wifiClient_;
    WiFiStatusStore& wifiStatusStore_;
    ProcessRunner& processRunner_;
};

// The Wi-Fi name contains a word that phones give their hotspots.
bool hasHotspotNameWord(const QString& name);

// Parses the output of "iw dev <interface> link": the network name of a
// connected interface (iw's \xNN escapes decoded), or nothing.
std::optional<QString> ssidFromWiFiLinkOutput(const QByteArray& output);

}  // namespace zembo

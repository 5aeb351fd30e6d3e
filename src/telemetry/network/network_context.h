#pragma once

#include "platform/clock.h"
#include "platform/date.h"

#include <QString>
#include <functional>
#include <optional>

namespace zembo {

class NetworkProbes;
class UserDefaults;

enum class NetworkConnectionKind { Wifi, Hotspot, Ethernet };

// Which network the machine is on, as one tick sees it.
struct NetworkContext {
    QString displayName;
    QString providerName;
    bool isPersonalHotspot = false;
    NetworkConnectionKind connectionKind = NetworkConnectionKind::Wifi;
    bool isConnected = false;
    QString interfaceName;  // as passed in, not trimmed
    std::optional<QString> bssid;
    std::optional<QString> gatewayAddress;

    bool operator==(const NetworkContext&) const = default;
};

// "Disconnected", no provider, not connected, on the given interface.
NetworkContext disconnectedNetworkContext(const QString& interfaceName);

// A fresh detection from the system's readings; uses no cache and no memory.
NetworkContext detectNetworkContext(NetworkProbes& probes, const QString& interfaceName, bool isConnected);

// The last network that was detected with a specific name.
struct LastSpecificNetwork {
    std::optional<QString> networkName;
    std::optional<QString> providerName;
    bool isPersonalHotspot = false;
    bool isEthernet = false;
    std::optional<QString> networkBSSID;
    std::optional<QString> interfaceName;
    std::optional<QString> gatewayAddress;
    Date detectedAt = Date::fromUnixSeconds(0);
};

// Seconds since 2001 of the platform's "distant past" (year 1).
inline constexpr Date kDistantPast = Date(-63114076800.0);

// Turns each tick's primary interface and reachability into the current
// network context. A detection is reused for less than 12 seconds while the
// primary interface stays the same, unless a refresh is forced; the last
// network with a specific name is remembered (in memory and in the user
// defaults) so that a later detection which can read only the base-station
// id, or only the wired router, still gets its name and identity.
// Main thread only.
class NetworkContextResolver {
public:
    using Detector = std::function<NetworkContext(const QString& interfaceName, bool isConnected)>;

    static constexpr double kCacheLifetimeSeconds = 12.0;

    // Reads the remembered network back from the user defaults.
    NetworkContextResolver(UserDefaults& defaults, const Clock& clock, Detector detect);

    NetworkContext resolveNetworkContext(const QString& primaryInterface, bool isReachable, Date now);

    void rememberLastSpecificNetwork(const NetworkContext& context);
    std::optional<NetworkContext> lastSpecificNetworkFallback(const NetworkContext& context) const;
    bool wifiMatchesLastSpecificNetwork(const NetworkContext& context) const;
    bool ethernetMatchesLastSpecificNetwork(const NetworkContext& context) const;
    void forgetLastSpecificNetwork();

    // The settings action's part: forgets the remembered network, empties
    // the cache and forces the next resolution to detect. The caller runs
    // the tick that follows.
    void refreshNetworkIdentity();

    // Set by the reachability monitor and the Wi-Fi permission callback
    // just before the tick they run; cleared by the next resolution.
    void setForceNetworkIdentityRefresh(bool force) { forceNetworkIdentityRefresh_ = force; }
    bool forceNetworkIdentityRefresh() const { return forceNetworkIdentityRefresh_; }

    const LastSpecificNetwork& lastSpecificNetwork() const { return lastSpecific_; }
    const std::optional<NetworkContext>& cachedResolvedContext() const { return cachedResolvedContext_; }
    const std::optional<QString>& cachedContextPrimaryInterface() const { return cachedContextPrimaryInterface_; }
    std::optional<bool> cachedContextReachability() const { return cachedContextReachability_; }

private:
    UserDefaults& defaults_;
    const Clock& clock_;
    Detector detect_;

    std::optional<NetworkContext> cachedResolvedContext_;
    std::optional<QString> cachedContextPrimaryInterface_;
    std::optional<bool> cachedContextReachability_;
    Date cachedContextRefreshedAt_ = kDistantPast;
    bool forceNetworkIdentityRefresh_ = false;

    LastSpecificNetwork lastSpecific_;
};

}  // namespace zembo

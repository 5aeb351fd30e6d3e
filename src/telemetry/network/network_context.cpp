/*
 * Works out which network the machine is on at each tick. detectNetworkContext reads the probes
 * directly: an interface not recognised as Wi-Fi becomes Ethernet, and a Wi-Fi interface becomes
 * Wi-Fi or a personal hotspot. NetworkContextResolver wraps an injected detector with a short
 * cache keyed on primary interface and reachability. It also keeps the last network with a
 * specific name, both in memory and in the user defaults. A later detection that yields only a
 * generic name then takes that remembered identity when its BSSID or wired gateway matches.
 * refreshNetworkIdentity and the force flag make the next resolution skip the cache.
 */
#include "telemetry/network/network_context.h"
#include "platform/settings_keys.h"

#include "platform/user_defaults.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/network/network_probes.h"

namespace zembo {
namespace {

// Provider name of every connected detection; a fallback may replace it with the remembered
// provider.
const QString kLocalNetwork = QStringLiteral("Local Network");

// The remembered texts come back into the history as names and inside
// network identity keys. Texts the program saw are short (a Wi-Fi name has at
// most 32 bytes, a provider's name at most 256 characters, a base station or
// gateway address less); a longer one was edited in by hand and would make the
// history unreadable at the next start, so it reads as none was remembered.
constexpr qsizetype kMaxRememberedTextLength = 256;

// Returns the stored string unchanged, or nothing when the key is absent or the text is over 256
// characters; a 300-character name therefore reads as none remembered.
std::optional<QString> rememberedText(const UserDefaults& defaults, const QString& key) {
    std::optional<QString> text = defaults.stringValue(key);
    if (text && text->size() > kMaxRememberedTextLength) return std::nullopt;
    return text;
}

}  // namespace

// The kind is Wi-Fi even though nothing is connected, and bssid and gateway stay empty;
// resolveNetworkContext returns this on every unreachable tick.
NetworkContext disconnectedNetworkContext(const QString& interfaceName) {
    NetworkContext context;
    context.displayName = QStringLiteral("Disconnected");
    context.providerName = QString();
    context.isPersonalHotspot = false;
    context.connectionKind = NetworkConnectionKind::Wifi;
    context.isConnected = false;
    context.interfaceName = interfaceName;
    return context;
}

NetworkContext detectNetworkContext(NetworkProbes& probes, const QString& interfaceName, bool isConnected) {
    // An unconnected call reads no probe at all.
    if (!isConnected) {
        return disconnectedNetworkContext(interfaceName);
    }
    // The router is read for wired and Wi-Fi results alike; the Ethernet match compares it later,
    // and it may be empty.
    const std::optional<QString> router = probes.interfaceIPv4Router(interfaceName);

    NetworkContext context;
    context.providerName = kLocalNetwork;
    context.isConnected = true;
    context.interfaceName = interfaceName;
    context.gatewayAddress = router;

    // Whatever is not recognised as Wi-Fi counts as a wired network.
    if (!probes.isWiFiInterface(interfaceName)) {
        context.displayName = QStringLiteral("Ethernet");
        context.isPersonalHotspot = false;
        context.connectionKind = NetworkConnectionKind::Ethernet;
        return context;
    }

    const WiFiReading reading = probes.currentWiFiReading(interfaceName);
    // A reading without an SSID gets the same placeholder name that the telemetry placeholder
    // network shows.
    const QString name = reading.ssid ? wifiNameOrPlaceholder(*reading.ssid) : QStringLiteral("Detecting network");
    // A hotspot needs a specific name plus any one of three signs: the reading's own flag, a
    // hotspot word in the name, or the interface's address prefix. Short-circuiting means the
    // address probe runs only when the first two signs are false.
    const bool isHotspot = isSpecificWiFiName(name) && (reading.isPersonalHotspot || hasHotspotNameWord(name) ||
                                                        probes.hasHotspotAddressPrefix(interfaceName));

    context.displayName = wifiDisplayName(name, isHotspot);
    context.isPersonalHotspot = isHotspot;
    context.connectionKind = isHotspot ? NetworkConnectionKind::Hotspot : NetworkConnectionKind::Wifi;
    // Only Wi-Fi and hotspot results carry a BSSID, which wifiMatchesLastSpecificNetwork compares.
    context.bssid = reading.bssid;
    return context;
}

// A missing detection time reads back as Unix second 0. The cache starts empty, so the first
// resolution always detects.
NetworkContextResolver::NetworkContextResolver(UserDefaults& defaults, const Clock& clock, Detector detect)
    : defaults_(defaults), clock_(clock), detect_(std::move(detect)) {
    lastSpecific_.networkName = rememberedText(defaults_, keys::lastSpecific::networkName);
    lastSpecific_.providerName = rememberedText(defaults_, keys::lastSpecific::providerName);
    lastSpecific_.isPersonalHotspot = defaults_.boolOr(keys::lastSpecific::isPersonalHotspot, false);
    lastSpecific_.isEthernet = defaults_.boolOr(keys::lastSpecific::isEthernet, false);
    lastSpecific_.networkBSSID = rememberedText(defaults_, keys::lastSpecific::networkBSSID);
    lastSpecific_.interfaceName = rememberedText(defaults_, keys::lastSpecific::interfaceName);
    lastSpecific_.gatewayAddress = rememberedText(defaults_, keys::lastSpecific::gatewayAddress);
    lastSpecific_.detectedAt = Date::fromUnixSeconds(defaults_.doubleOr(keys::lastSpecific::detectedAt, 0.0));
}

NetworkContext NetworkContextResolver::resolveNetworkContext(const QString& primaryInterface, bool isReachable,
                                                             Date now) {
    // An unreachable tick leaves a cache entry with no context and clears the force flag, so a
    // forced refresh is used up here too. Because the cached context is gone, the next reachable
    // tick always detects.
    if (!isReachable) {
        cachedResolvedContext_.reset();
        cachedContextPrimaryInterface_ = primaryInterface;
        cachedContextReachability_ = false;
        cachedContextRefreshedAt_ = now;
        forceNetworkIdentityRefresh_ = false;
        return disconnectedNetworkContext(primaryInterface);
    }

    // A clock set back gives a negative age, which still reuses the cache.
    if (!forceNetworkIdentityRefresh_ && cachedResolvedContext_ && cachedContextPrimaryInterface_ &&
        *cachedContextPrimaryInterface_ == primaryInterface && cachedContextReachability_.value_or(false) &&
        now - cachedContextRefreshedAt_ < kCacheLifetimeSeconds) {
        // Cache hit: same interface, last result reachable, and an age under 12 s. If it was
        // refreshed at t=100, a tick at t=111.9 reuses it, while t=112 detects again.
        return *cachedResolvedContext_;
    }

    // Always asked as connected, because unreachable ticks returned above.
    const NetworkContext detected = detect_(primaryInterface, true);
    NetworkContext chosen = detected;
    if (detected.isConnected) {
        // A remembered name that cleans to "Current network" is dropped before anything else, so
        // it never serves as a fallback.
        if (lastSpecific_.networkName &&
            cleanNetworkName(*lastSpecific_.networkName) == QLatin1String("Current network")) {
            forgetLastSpecificNetwork();
        }
        // A specific name overwrites the memory and the stored defaults at every such detection. A
        // generic name is replaced by the remembered network only when the identity matches;
        // otherwise the detection is kept as it is.
        if (!isGenericNetworkName(detected.displayName)) {
            rememberLastSpecificNetwork(detected);
        } else if (std::optional<NetworkContext> fallback = lastSpecificNetworkFallback(detected)) {
            chosen = std::move(*fallback);
        }
    }

    // The chosen result, fallback included, is what cache hits return for the next 12 seconds.
    cachedResolvedContext_ = chosen;
    cachedContextPrimaryInterface_ = primaryInterface;
    cachedContextReachability_ = true;
    cachedContextRefreshedAt_ = now;
    forceNetworkIdentityRefresh_ = false;
    return chosen;
}

// The early return for generic names means only specific names are ever written to memory or to
// the defaults.
void NetworkContextResolver::rememberLastSpecificNetwork(const NetworkContext& context) {
    if (isGenericNetworkName(context.displayName)) {
        return;
    }
    lastSpecific_.networkName = context.displayName;
    lastSpecific_.providerName = context.providerName;
    lastSpecific_.isPersonalHotspot = context.isPersonalHotspot;
    lastSpecific_.isEthernet = context.connectionKind == NetworkConnectionKind::Ethernet;
    lastSpecific_.networkBSSID = context.bssid;
    lastSpecific_.interfaceName = context.interfaceName;
    lastSpecific_.gatewayAddress = context.gatewayAddress;
    // Stamped from the clock, not from the tick's `now` argument.
    lastSpecific_.detectedAt = clock_.now();

    // Every field is written. An absent bssid or gateway removes its key, so a value from an
    // earlier network cannot be read back at the next start.
    defaults_.setString(keys::lastSpecific::networkName, context.displayName);
    defaults_.setString(keys::lastSpecific::providerName, context.providerName);
    defaults_.setBool(keys::lastSpecific::isPersonalHotspot, context.isPersonalHotspot);
    defaults_.setBool(keys::lastSpecific::isEthernet, lastSpecific_.isEthernet);
    if (context.bssid) {
        defaults_.setString(keys::lastSpecific::networkBSSID, *context.bssid);
    } else {
        defaults_.remove(keys::lastSpecific::networkBSSID);
    }
    defaults_.setString(keys::lastSpecific::interfaceName, context.interfaceName);
    if (context.gatewayAddress) {
        defaults_.setString(keys::lastSpecific::gatewayAddress, *context.gatewayAddress);
    } else {
        defaults_.remove(keys::lastSpecific::gatewayAddress);
    }
    // Only the time stamp moves at every detection of the same network: it
    // goes to the file with the next write instead of a file write of its own.
    defaults_.setDouble(keys::lastSpecific::detectedAt, lastSpecific_.detectedAt.unixSeconds(),
                        WriteTiming::WithNextWrite);
}

std::optional<NetworkContext> NetworkContextResolver::lastSpecificNetworkFallback(const NetworkContext& context) const {
    // Only a connected detection with a generic name can be replaced.
    if (!context.isConnected || !isGenericNetworkName(context.displayName)) {
        return std::nullopt;
    }
    const std::optional<QString> name = trimmedWhitespace(lastSpecific_.networkName);
    // There is no fallback when no name is remembered or the remembered one is itself generic.
    if (!name || isGenericNetworkName(*name)) {
        return std::nullopt;
    }
    // The wired test applies only to Ethernet detections; Wi-Fi and hotspot detections must match
    // by BSSID.
    const bool matches = context.connectionKind == NetworkConnectionKind::Ethernet
                             ? ethernetMatchesLastSpecificNetwork(context)
                             : wifiMatchesLastSpecificNetwork(context);
    if (!matches) {
        return std::nullopt;
    }

    // The name, provider and kind come from memory, while the interface comes from the live
    // detection. Bssid and gateway prefer the live values and fill gaps from memory.
    NetworkContext fallback;
    fallback.displayName = *name;
    fallback.providerName = trimmedWhitespace(lastSpecific_.providerName).value_or(context.providerName);
    fallback.isPersonalHotspot = lastSpecific_.isPersonalHotspot;
    // The kind is rebuilt from the two stored flags, with Ethernet taking precedence over hotspot.
    fallback.connectionKind = lastSpecific_.isEthernet          ? NetworkConnectionKind::Ethernet
                              : lastSpecific_.isPersonalHotspot ? NetworkConnectionKind::Hotspot
                                                                : NetworkConnectionKind::Wifi;
    fallback.isConnected = true;
    fallback.interfaceName = context.interfaceName;
    fallback.bssid = context.bssid ? context.bssid : lastSpecific_.networkBSSID;
    fallback.gatewayAddress = context.gatewayAddress ? context.gatewayAddress : lastSpecific_.gatewayAddress;
    return fallback;
}

bool NetworkContextResolver::wifiMatchesLastSpecificNetwork(const NetworkContext& context) const {
    const std::optional<QString> current = trimmedWhitespace(context.bssid);
    const std::optional<QString> remembered = trimmedWhitespace(lastSpecific_.networkBSSID);
    // Both BSSIDs must be present, and case is ignored, so a remembered "AA:BB" matches a live
    // "aa:bb".
    return current && remembered && current->compare(*remembered, Qt::CaseInsensitive) == 0;
}

// The gateways decide when both are known. Otherwise the interface names decide: no interface on
// either side counts as a match, while a name on only one side fails.
bool NetworkContextResolver::ethernetMatchesLastSpecificNetwork(const NetworkContext& context) const {
    if (!lastSpecific_.isEthernet) {
        return false;
    }
    const std::optional<QString> gateway = trimmedWhitespace(context.gatewayAddress);
    const std::optional<QString> rememberedGateway = trimmedWhitespace(lastSpecific_.gatewayAddress);
    if (gateway && rememberedGateway) {
        return *gateway == *rememberedGateway;
    }
    const std::optional<QString> interfaceName = trimmedWhitespace(context.interfaceName);
    const std::optional<QString> rememberedInterface = trimmedWhitespace(lastSpecific_.interfaceName);
    if (!interfaceName && !rememberedInterface) {
        return true;
    }
    if (!interfaceName || !rememberedInterface) {
        return false;
    }
    return *interfaceName == *rememberedInterface;
}

void NetworkContextResolver::forgetLastSpecificNetwork() {
    // All eight stored keys are removed, and detectedAt becomes the distant past rather than the
    // default Unix zero.
    lastSpecific_ = LastSpecificNetwork{};
    lastSpecific_.detectedAt = kDistantPast;
    for (const QString& key :
         {keys::lastSpecific::networkName, keys::lastSpecific::providerName, keys::lastSpecific::isPersonalHotspot,
          keys::lastSpecific::isEthernet, keys::lastSpecific::networkBSSID, keys::lastSpecific::interfaceName,
          keys::lastSpecific::gatewayAddress, keys::lastSpecific::detectedAt}) {
        defaults_.remove(key);
    }
}

void NetworkContextResolver::refreshNetworkIdentity() {
    forgetLastSpecificNetwork();
    // The interface and reachability are reset along with the context, so even a cleared force
    // flag could not produce a cache hit before the next detection.
    cachedResolvedContext_.reset();
    cachedContextPrimaryInterface_.reset();
    cachedContextReachability_.reset();
    cachedContextRefreshedAt_ = kDistantPast;
    forceNetworkIdentityRefresh_ = true;
}

}  // namespace zembo

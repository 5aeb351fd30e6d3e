/*
 * Turns raw interface byte counters into per-tick transfer figures. captureCounterSnapshot lists
 * the interfaces and drops the down, counterless, loopback and excluded ones. It sorts the rest by
 * name prefix into physical, tunnel and realtime-only maps and picks a primary interface.
 * tickTransfer then diffs two snapshots map by map. Usage takes the larger of physical and tunnel
 * in each direction, while the realtime figure combines all three through realtimeBytes, so
 * traffic seen on two layers counts once. transferRateMbps and the diagnostics line turn those
 * bytes into megabits per second.
 */
#include "telemetry/network/network_counters.h"
#include "platform/settings_keys.h"

#include "platform/logging.h"
#include "platform/user_defaults.h"
#include "telemetry/model/saturating_add.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <vector>

namespace zembo {
namespace {

// Case-sensitive, so "Utun0" does not match "utun".
bool startsWithAny(const QString& name, const QStringList& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const QString& prefix) { return name.startsWith(prefix, Qt::CaseSensitive); });
}

// What an interface's name alone says of it.
enum class NameClass { excluded, tunnel, realtimeOnly, other };

// Every tick asks this of the same few names against some twenty-five
// prefixes, so the answers are kept per name.
NameClass nameClass(const QString& name) {
    // One cache per thread, so lookups need no locking, and each thread builds its own answers.
    thread_local QHash<QString, NameClass> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd()) {
        return it.value();
    }
    // The whole cache is dropped once it holds more than 256 names and is refilled by later
    // lookups.
    if (cache.size() > 256) {
        cache.clear();  // names come and go with virtual links; keep the cache small
    }
    NameClass found = NameClass::other;
    // The order of the tests settles overlaps: a name that matches prefixes in two lists takes the
    // earlier list's class.
    if (startsWithAny(name, excludedInterfacePrefixes())) {
        found = NameClass::excluded;
    } else if (startsWithAny(name, tunnelInterfacePrefixes())) {
        found = NameClass::tunnel;
    } else if (startsWithAny(name, realtimeOnlyInterfacePrefixes())) {
        found = NameClass::realtimeOnly;
    }
    cache.insert(name, found);
    return found;
}

// Keeps the first interface whose byte sum beats every earlier one of its
// class; an interface that moved nothing never wins.
struct Busiest {
    std::optional<QString> name;
    std::uint64_t sum = 0;

    // The comparison is strict, so a tie keeps the earlier candidate and a zero sum never beats
    // the initial 0.
    void consider(const QString& candidate, std::uint64_t bytes) {
        if (bytes > sum) {
            sum = bytes;
            name = candidate;
        }
    }
};

}  // namespace

const QStringList& excludedInterfacePrefixes() {
    static const QStringList prefixes{
        QStringLiteral("awdl"), QStringLiteral("gif"),  QStringLiteral("lo"),  QStringLiteral("stf"),
        QStringLiteral("veth"), QStringLiteral("vnet"), QStringLiteral("ifb"),
    };
    return prefixes;
}

const QStringList& tunnelInterfacePrefixes() {
    static const QStringList prefixes{
        QStringLiteral("utun"), QStringLiteral("ipsec"), QStringLiteral("ppp"),       QStringLiteral("tap"),
        QStringLiteral("tun"),  QStringLiteral("wg"),    QStringLiteral("tailscale"), QStringLiteral("zt"),
    };
    return prefixes;
}

const QStringList& realtimeOnlyInterfacePrefixes() {
    static const QStringList prefixes{
        QStringLiteral("bridge"), QStringLiteral("p2p"),     QStringLiteral("docker"), QStringLiteral("br-"),
        QStringLiteral("virbr"),  QStringLiteral("lxcbr"),   QStringLiteral("lxdbr"),  QStringLiteral("podman"),
        QStringLiteral("cni"),    QStringLiteral("vboxnet"),
    };
    return prefixes;
}

bool NetworkCounterSnapshot::hasUsableInterface() const {
    const bool anyInterface = !interfaces.empty() || !tunnelInterfaces.empty() || !realtimeOnlyInterfaces.empty();
    // The placeholder stays when no interface could be picked. For example, interfaces that all
    // show zero bytes, with no default route through a physical one, make the snapshot unusable.
    return anyInterface && primaryInterface != kPlaceholderInterfaceName;
}

std::optional<QString> systemPrimaryInterfaceName(NetworkInterfaces& system) {
    // IPv4 is tried first. A route whose name is blank after trimming is skipped, but the name
    // returned is untrimmed.
    for (const AddressFamily family : {AddressFamily::IPv4, AddressFamily::IPv6}) {
        const std::optional<DefaultRoute> route = system.defaultRoute(family);
        if (route && !route->interfaceName.trimmed().isEmpty()) {
            return route->interfaceName;
        }
    }
    return std::nullopt;
}

NetworkCounterSnapshot captureCounterSnapshot(NetworkInterfaces& system, const Clock& clock) {
    NetworkCounterSnapshot snapshot;
    const InterfaceEnumeration listing = system.enumerateInterfaces();
    // A failed or empty listing still carries both times, but its maps are empty and its primary
    // is the placeholder.
    if (listing.failed || listing.interfaces.empty()) {
        snapshot.timestamp = clock.now();
        snapshot.uptime = clock.uptime();
        snapshot.enumerationFailed = listing.failed;
        return snapshot;
    }

    const std::optional<QString> systemPrimary = systemPrimaryInterfaceName(system);
    Busiest physical;
    Busiest auxiliary;
    Busiest tunnel;

    for (const InterfaceCounters& entry : listing.interfaces) {
        // Interfaces that are down, lack counters or are loopback enter no map, so their traffic
        // never counts.
        if (!entry.hasCounters || !entry.isUp || entry.isLoopback) {
            continue;
        }
        const QString& name = entry.name;
        const NameClass kind = nameClass(name);
        if (kind == NameClass::excluded) {
            continue;
        }
        const InterfaceByteCount count{entry.receivedBytes, entry.sentBytes};
        // Used only for ranking; it saturates instead of wrapping.
        const std::uint64_t sum = saturatingAdd(entry.receivedBytes, entry.sentBytes);
        if (kind == NameClass::tunnel) {
            snapshot.tunnelInterfaces[name] = count;
            tunnel.consider(name, sum);
        } else if (kind == NameClass::realtimeOnly && name != systemPrimary) {
            // A bridge or peer-to-peer link that carries the default route is
            // the physical interface of the machine.
            snapshot.realtimeOnlyInterfaces[name] = count;
            auxiliary.consider(name, sum);
        } else {
            // Everything that is neither excluded nor a tunnel lands here, including a
            // realtime-only name that carries the default route.
            snapshot.interfaces[name] = count;
            physical.consider(name, sum);
        }
    }

    // The primary is chosen in this order: the default-route interface if it was counted as
    // physical, then the busiest physical, auxiliary and tunnel interface, then the placeholder.
    // "Busiest" compares cumulative counter totals, not per-tick deltas, so a default route
    // through a tunnel is chosen only as the busiest tunnel.
    if (systemPrimary && snapshot.interfaces.count(*systemPrimary) != 0) {
        snapshot.primaryInterface = *systemPrimary;
    } else if (physical.name) {
        snapshot.primaryInterface = *physical.name;
    } else if (auxiliary.name) {
        snapshot.primaryInterface = *auxiliary.name;
    } else if (tunnel.name) {
        snapshot.primaryInterface = *tunnel.name;
    } else {
        snapshot.primaryInterface = kPlaceholderInterfaceName;
    }
    snapshot.timestamp = clock.now();
    snapshot.uptime = clock.uptime();
    snapshot.enumerationFailed = false;
    return snapshot;
}

InterfaceByteCount counterDelta(const NetworkCounterSnapshot::InterfaceMap& current,
                                const NetworkCounterSnapshot::InterfaceMap& previous) {
    InterfaceByteCount gained;
    // Only names present in both snapshots count, so a newly appeared interface adds nothing on
    // its first tick.
    for (const auto& [name, now] : current) {
        const auto before = previous.find(name);
        if (before == previous.end()) {
            continue;
        }
        // A counter that went down adds 0 for that direction instead of a huge unsigned
        // difference.
        if (now.receivedBytes >= before->second.receivedBytes) {
            gained.receivedBytes =
                saturatingAdd(gained.receivedBytes, now.receivedBytes - before->second.receivedBytes);
        }
        if (now.sentBytes >= before->second.sentBytes) {
            gained.sentBytes = saturatingAdd(gained.sentBytes, now.sentBytes - before->second.sentBytes);
        }
    }
    return gained;
}

std::uint64_t realtimeBytes(std::uint64_t physical, std::uint64_t tunnel, std::uint64_t auxiliary) {
    std::vector<std::uint64_t> values;
    for (const std::uint64_t value : {physical, tunnel, auxiliary}) {
        if (value != 0) {
            values.push_back(value);
        }
    }
    if (values.empty()) {
        return 0;
    }
    std::stable_sort(values.begin(), values.end(), std::greater<>());
    const std::uint64_t largest = values.front();
    std::uint64_t result = largest;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double ratio = static_cast<double>(values[i]) / static_cast<double>(largest);
        if (ratio < 0.72) {
            result = saturatingAdd(result, values[i]);
        }
    }
    return result;
}

TickTransfer tickTransfer(const NetworkCounterSnapshot& current, const NetworkCounterSnapshot& previous) {
    const InterfaceByteCount physical = counterDelta(current.interfaces, previous.interfaces);
    const InterfaceByteCount tunnel = counterDelta(current.tunnelInterfaces, previous.tunnelInterfaces);
    const InterfaceByteCount auxiliary = counterDelta(current.realtimeOnlyInterfaces, previous.realtimeOnlyInterfaces);

    TickTransfer transfer;
    transfer.physicalReceived = physical.receivedBytes;
    transfer.physicalSent = physical.sentBytes;
    transfer.tunnelReceived = tunnel.receivedBytes;
    transfer.tunnelSent = tunnel.sentBytes;
    transfer.auxiliaryReceived = auxiliary.receivedBytes;
    transfer.auxiliarySent = auxiliary.sentBytes;
    // Usage takes the larger of physical and tunnel, never their sum, and ignores auxiliary links.
    transfer.usageReceived = std::max(physical.receivedBytes, tunnel.receivedBytes);
    transfer.usageSent = std::max(physical.sentBytes, tunnel.sentBytes);
    transfer.realtimeReceived = realtimeBytes(physical.receivedBytes, tunnel.receivedBytes, auxiliary.receivedBytes);
    transfer.realtimeSent = realtimeBytes(physical.sentBytes, tunnel.sentBytes, auxiliary.sentBytes);
    return transfer;
}

double transferRateMbps(std::uint64_t bytes, double intervalSeconds) {
    // For example, 1,250,000 bytes over 0.5 s: the interval becomes 1 s, giving 10 Mbps.
    const double interval = std::max(1.0, intervalSeconds);
    return static_cast<double>(bytes) * 8.0 / interval / 1'000'000.0;
}

std::optional<QString> interfaceDiagnosticsLine(const UserDefaults& defaults, double intervalSeconds,
                                                const TickTransfer& transfer) {
    // The setting is read on each call, not kept.
    if (!defaults.boolOr(keys::debug::interfaceDiagnostics, false)) {
        return std::nullopt;
    }
    // Only the received figures appear; sent bytes are not reported.
    return QString::asprintf(
        "[Zembo interfaces] realtime %.2f Mbps, usage %.2f Mbps, physical %.2f Mbps, tunnel %.2f Mbps, "
        "auxiliary %.2f Mbps",
        transferRateMbps(transfer.realtimeReceived, intervalSeconds),
        transferRateMbps(transfer.usageReceived, intervalSeconds),
        transferRateMbps(transfer.physicalReceived, intervalSeconds),
        transferRateMbps(transfer.tunnelReceived, intervalSeconds),
        transferRateMbps(transfer.auxiliaryReceived, intervalSeconds));
}

void logInterfaceDiagnostics(const UserDefaults& defaults, double intervalSeconds, const TickTransfer& transfer) {
    if (const std::optional<QString> line = interfaceDiagnosticsLine(defaults, intervalSeconds, transfer)) {
        printLine(*line);
    }
}

}  // namespace zembo

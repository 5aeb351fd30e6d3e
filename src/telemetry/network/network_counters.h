#pragma once

#include "platform/clock.h"
#include "platform/date.h"
#include "platform/network_interfaces.h"
#include "telemetry/history/store_records.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>

namespace zembo {

class UserDefaults;

// The interface name that stands for "no known interface".
inline const QString kPlaceholderInterfaceName = QStringLiteral("network");

// Interface-name prefixes, each a case-sensitive prefix match, tried in
// order. Linux's own families follow the classic names: tunnels of VPNs,
// bridges and host-only links of containers and VMs (seen for the live rate
// only), and the container ends of veth pairs and mirror devices, whose
// traffic another interface already carries.
const QStringList& excludedInterfacePrefixes();
const QStringList& tunnelInterfacePrefixes();
const QStringList& realtimeOnlyInterfacePrefixes();

// One reading of the interface counters.
struct NetworkCounterSnapshot {
    using InterfaceMap = std::map<QString, InterfaceByteCount>;

    InterfaceMap interfaces;              // physical: usage and realtime
    InterfaceMap tunnelInterfaces;        // tunnels: usage (against physical) and realtime
    InterfaceMap realtimeOnlyInterfaces;  // auxiliary: realtime only
    QString primaryInterface = kPlaceholderInterfaceName;
    Date timestamp;       // wall time: dates the tick's buckets
    double uptime = 0.0;  // monotonic seconds: measures the time between two readings
    bool enumerationFailed = false;

    // At least one interface was counted and a primary interface is known.
    bool hasUsableInterface() const;
};

// The ten byte figures of one tick.
struct TickTransfer {
    std::uint64_t usageReceived = 0;
    std::uint64_t usageSent = 0;
    std::uint64_t realtimeReceived = 0;
    std::uint64_t realtimeSent = 0;
    std::uint64_t physicalReceived = 0;
    std::uint64_t physicalSent = 0;
    std::uint64_t tunnelReceived = 0;
    std::uint64_t tunnelSent = 0;
    std::uint64_t auxiliaryReceived = 0;
    std::uint64_t auxiliarySent = 0;
};

// The system's primary interface: that of the IPv4 default route, else of
// the IPv6 one; the name as the system gives it, or nothing when neither
// has a non-blank name.
std::optional<QString> systemPrimaryInterfaceName(NetworkInterfaces& system);

// Reads every interface's counters, classifies them by name and chooses the
// primary interface. Never fails: a refused enumeration sets enumerationFailed.
NetworkCounterSnapshot captureCounterSnapshot(NetworkInterfaces& system, const Clock& clock);

// Bytes gained by the interfaces present in both maps; a counter that went
// down (reset or wrap) gives 0 for that direction of that interface.
InterfaceByteCount counterDelta(const NetworkCounterSnapshot::InterfaceMap& current,
                                const NetworkCounterSnapshot::InterfaceMap& previous);

// One direction's live figure: the largest of the three, plus each other one
// that is below 72 % of it (a larger one is the same traffic seen twice).
std::uint64_t realtimeBytes(std::uint64_t physical, std::uint64_t tunnel, std::uint64_t auxiliary);

TickTransfer tickTransfer(const NetworkCounterSnapshot& current, const NetworkCounterSnapshot& previous);

// Megabits per second of a byte count over an interval; intervals below one
// second count as one second.
double transferRateMbps(std::uint64_t bytes, double intervalSeconds);

// The diagnostics line of one tick (download direction), or nothing while
// the diagnostics setting is off.
std::optional<QString> interfaceDiagnosticsLine(const UserDefaults& defaults, double intervalSeconds,
                                                const TickTransfer& transfer);
// Prints that line on standard output when enabled.
void logInterfaceDiagnostics(const UserDefaults& defaults, double intervalSeconds, const TickTransfer& transfer);

}  // namespace zembo

/*
 * Builds the context a notification's rules read from raw numbers: the day's byte counts and the
 * download rate become display texts, the network's cleaned name becomes its display name, and the
 * fixed fields are filled in.
 */
#include "notifications/notification_context.h"

#include "platform/user_defaults.h"
#include "telemetry/model/formatting.h"
#include "telemetry/model/saturating_add.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/model/telemetry_samples.h"

namespace zembo {

namespace {

// Bytes are divided by 1e9 before formatting, so formatByteQuantity receives decimal gigabytes:
// 2,500,000,000 bytes go in as 2.5.
QString byteText(std::uint64_t bytes, const UserDefaults& defaults) {
    return formatByteQuantity(static_cast<double>(bytes) / 1e9, defaults).text();
}

}  // namespace

ZemboNotificationContext makeNotificationContext(const NetworkUsage& network, std::uint64_t receivedBytes,
                                                 std::uint64_t sentBytes, double speedMbps,
                                                 const UserDefaults& defaults) {
    const std::uint64_t totalBytes = saturatingAdd(receivedBytes, sentBytes);

    QString name = cleanNetworkName(network.name);
    // Only the exact text "Current network" from cleanNetworkName is replaced, and only while
    // disconnected; a connected network keeps that text.
    if (name == QLatin1String("Current network") && !network.isConnected) {
        name = QStringLiteral("Disconnected");
    }
    // The rate text is made from speedMbps alone; unlike the byte texts, it does not read the
    // defaults.
    const FormattedQuantity rate = formatRateQuantity(speedMbps);

    ZemboNotificationContext context;
    context.total = byteText(totalBytes, defaults);
    context.download = byteText(receivedBytes, defaults);
    context.upload = byteText(sentBytes, defaults);
    context.speed = rate.text();
    context.networkName = name;
    context.previousNetworkName = QString();
    context.networkLabel = name;
    context.status = network.isConnected ? QStringLiteral("Online") : QStringLiteral("Disconnected");
    context.latency = QStringLiteral("Unknown");
    context.speedMbps = speedMbps;
    return context;
}

}  // namespace zembo

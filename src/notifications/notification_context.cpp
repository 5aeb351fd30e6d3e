#include "notifications/notification_context.h"

#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "telemetry/model/formatting.h"
#include "telemetry/model/saturating_add.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/model/telemetry_samples.h"

#include <array>
#include <optional>

namespace zembo {

namespace {

// The texts are made at every tick for the rare notification that shows
// them, and the day's totals seldom move between ticks: the last few texts
// serve again for the same byte count and unit setting (`units`, as read
// from `defaults` once for all three texts).
QString byteText(std::uint64_t bytes, const std::optional<QString>& units, const UserDefaults& defaults) {
    struct Made {
        std::uint64_t bytes = 0;
        std::optional<QString> units;
        QString text;
    };
    thread_local std::array<std::optional<Made>, 3> made;
    thread_local std::size_t nextSlot = 0;
    for (const std::optional<Made>& entry : made) {
        if (entry && entry->bytes == bytes && entry->units == units) {
            return entry->text;
        }
    }
    const FormattedQuantity quantity = formatByteQuantity(static_cast<double>(bytes) / 1e9, defaults);
    QString text = quantity.amount + QLatin1Char(' ') + quantity.unit;
    made[nextSlot] = Made{bytes, units, text};
    nextSlot = (nextSlot + 1) % made.size();
    return text;
}

}  // namespace

ZemboNotificationContext makeNotificationContext(const NetworkUsage& network, std::uint64_t receivedBytes,
                                                 std::uint64_t sentBytes, double speedMbps,
                                                 const UserDefaults& defaults) {
    const std::uint64_t totalBytes = saturatingAdd(receivedBytes, sentBytes);

    QString name = cleanNetworkName(network.name);
    if (name == QLatin1String("Current network") && !network.isConnected) {
        name = QStringLiteral("Disconnected");
    }
    const FormattedQuantity rate = formatRateQuantity(speedMbps);

    ZemboNotificationContext context;
    const std::optional<QString> units = defaults.stringValue(keys::settings::usageUnits);
    context.total = byteText(totalBytes, units, defaults);
    context.download = byteText(receivedBytes, units, defaults);
    context.upload = byteText(sentBytes, units, defaults);
    context.speed = rate.amount + QLatin1Char(' ') + rate.unit;
    context.networkName = name;
    context.previousNetworkName = QString();
    context.networkLabel = name;
    context.status = network.isConnected ? QStringLiteral("Online") : QStringLiteral("Disconnected");
    context.latency = QStringLiteral("Unknown");
    context.speedMbps = speedMbps;
    return context;
}

}  // namespace zembo

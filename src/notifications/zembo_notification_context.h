#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zembo {

// The texts that fill a template's placeholders, plus three numbers that are
// never shown and only steer which speed-test templates apply. A plain value:
// rules copy it and adjust their copy.
struct ZemboNotificationContext {
    QString total;                // "{total}": byte amount of the period spoken of
    QString download;             // "{download}": received bytes, or the measured download rate
    QString upload;               // "{upload}": sent bytes, or the measured upload rate
    QString speed;                // "{speed}": a rate text
    QString networkName;          // "{networkName}"
    QString previousNetworkName;  // "{previousNetworkName}": set only for a switch
    QString networkLabel;         // "{networkLabel}"
    QString status;               // "{status}" and "{Status}": "Online" or "Disconnected"
    QString latency;              // "{latency}": the ping text
    std::optional<double> speedMbps;
    std::optional<double> uploadMbps;
    std::optional<std::int64_t> latencyMs;

    bool operator==(const ZemboNotificationContext&) const = default;
};

}  // namespace zembo

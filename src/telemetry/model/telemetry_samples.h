#pragma once

#include "telemetry/model/palette.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <vector>

namespace zembo {

// Received and sent bytes of one interface, one session or one period.
// Never written to the history file.
struct InterfaceByteCount {
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
};

// One row of the network list; identified by its name.
struct NetworkUsage {
    QString name;       // the network's display name
    QString carrier;    // the provider's name shown with the network
    double usedGB = 0;  // received plus sent since the history began (or was reset)
    Color tint;
    bool isPersonalHotspot = false;
    bool isEthernet = false;
    bool isConnected = true;  // false only in the disconnected entry

    const QString& id() const { return name; }
    bool operator==(const NetworkUsage&) const = default;
};

// One weekday row of the current week.
struct DailyUsage {
    QUuid id;     // made when the row is made; kept while its weekday keeps its place
    QString day;  // three-letter weekday label
    double gb = 0;

    bool operator==(const DailyUsage&) const = default;
};

// One entry of the usage donut; identified by its name.
struct BreakdownNetwork {
    QString name;
    QString symbol;    // name of the symbol drawn beside it
    double value = 0;  // GB
    Color color;

    const QString& id() const { return name; }
    bool operator==(const BreakdownNetwork&) const = default;
};

// One bar or point of the usage chart.
struct UsageSample {
    QString label;
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
    std::optional<QString> rangeLabel;
    std::optional<QString> markerTime;

    // label "-" (range label, else marker time, else nothing).
    QString id() const;
    // The tooltip heading: the range label, else the two hours from the label's hour.
    QString rangeText() const;

    bool operator==(const UsageSample&) const = default;
};

// Which extreme the speed chart's extreme-speed card shows.
enum class SpeedExtremeMode : unsigned char { peak, lowest };
// The direction the extreme-speed card slides when the mode changes.
enum class SpeedExtremeTransitionDirection : unsigned char { up, down };
// The chart form of both history charts.
enum class SpeedChartStyle : unsigned char { bar, line };

// One bar or point of the speed chart.
struct SpeedSample {
    QString label;
    double download = 0;       // Mbps
    double upload = 0;         // Mbps
    std::int64_t latency = 0;  // ms
    std::optional<QString> rangeLabel;
    std::optional<QString> markerTime;
    std::optional<QString> peakMarkerTime;
    std::optional<QString> lowestMarkerTime;
    std::optional<double> extremeSpeed;  // the slot's highest download, Mbps
    std::optional<double> lowestSpeed;   // the slot's lowest non-zero download, Mbps

    QString id() const;
    QString rangeText() const;
    // The marker time of the mode's extreme, else the sample's marker time,
    // else the label's hour as "<label>:00:00".
    QString markerTimeFor(SpeedExtremeMode mode) const;
    // A rate above 0, or an extreme above 0 where the sample has one.
    bool carriesData() const {
        return download > 0 || upload > 0 || extremeSpeed.value_or(0) > 0 || lowestSpeed.value_or(0) > 0;
    }
    // 0.75 download + 0.6 upload: the one speed figure of a sample that the
    // averages and the chart tooltip show.
    double blendedSpeed() const { return 0.75 * download + 0.6 * upload; }

    bool operator==(const SpeedSample&) const = default;
};

// The blended speed averaged over the samples that carry data (a sample
// with data only through its extremes counts with its blend, 0); 0 when
// none does.
double averageBlendedSpeed(const std::vector<SpeedSample>& samples);

// One slice of the breakdown donut; identified by its network's name.
struct BreakdownArc {
    BreakdownNetwork network;
    double startAngle = 0;
    double endAngle = 0;

    const QString& id() const { return network.name; }
    bool operator==(const BreakdownArc&) const = default;
};

}  // namespace zembo

#pragma once

#include "platform/date.h"
#include "telemetry/history/bucket_map.h"
#include "telemetry/history/network_bucket_key.h"
#include "telemetry/history/bucket_label.h"
#include "telemetry/history/optional_text.h"
#include "telemetry/model/periods.h"
#include "telemetry/model/telemetry_samples.h"  // InterfaceByteCount

#include <QString>
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zembo {

// The value records the store keeps its history in. They are plain values:
// no equality, no ordering; code that compares them compares the fields it
// needs. All are written to the history file.

// The all-time total of one network, stored under its identity key.
struct NetworkTotal {
    QString identityKey;
    QString displayName;
    QString providerName;
    bool isPersonalHotspot = false;
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
};

// The usage of one tick, kept for two hours.
struct UsageDeltaSample {
    Date date;
    std::optional<QString> networkKey;
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
};

// The usage of one labelled calendar window.
struct UsageBucket {
    BucketLabel label;
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
    Date markerDate;
    OptionalText windowKey;
};

// The speed samples (Mbps) of one labelled calendar window.
struct SpeedBucket {
    BucketLabel label;
    double downloadTotal = 0.0;
    double uploadTotal = 0.0;
    std::int64_t count = 0;
    double peakDownload = 0.0;
    std::optional<double> lowestDownload;
    Date peakMarkerDate;
    Date lowestMarkerDate;
    std::optional<Date> markerDate;
    OptionalText windowKey;
};

// The speed gauge's scale for one network. A network without a record
// behaves as the default value.
struct AdaptiveSpeedScale {
    double observedPeakMbps = 0.0;
    double ceilingMbps = 1.5;
};

// The shapes the store keeps its records in.
using NetworkTotalMap = std::map<QString, NetworkTotal>;
using SpeedScaleMap = std::map<QString, AdaptiveSpeedScale>;
using UsageBucketMap = BucketMap<QString, UsageBucket>;
using SpeedBucketMap = BucketMap<QString, SpeedBucket>;
using UsageBucketsByPeriod = std::map<UsagePeriod, UsageBucketMap>;
// The usage buckets of each network, keyed by network and window.
using NetworkUsageBucketMap = BucketMap<NetworkBucketKey, UsageBucket>;
using NetworkUsageBucketsByPeriod = std::map<UsagePeriod, NetworkUsageBucketMap>;
using SpeedBucketsByPeriod = std::map<SpeedPeriod, SpeedBucketMap>;

// Thrown by encode() (a rate or date that is not finite: JSON has no such
// numbers) and by decode() (a missing required key, a value of the wrong
// type or out of the field's range). One unreadable record makes the whole
// history file unreadable.
class RecordCodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws the RecordCodingError of one field: "<field>: <problem>".
[[noreturn]] void failField(const char* field, const char* problem);

// JSON form: one object per record whose keys are the field names; an
// absent optional is left out; dates are seconds since 2001-01-01 UTC;
// unsigned 64-bit counts are written exactly.
nlohmann::json encode(const NetworkTotal& record);
nlohmann::json encode(const UsageDeltaSample& record);
nlohmann::json encode(const UsageBucket& record);
nlohmann::json encode(const SpeedBucket& record);
nlohmann::json encode(const AdaptiveSpeedScale& record);

// Reading accepts any key order, ignores keys that are no field names and
// reads a missing or null optional key as absent.
template <typename Record>
Record decode(const nlohmann::json& object);

template <>
NetworkTotal decode<NetworkTotal>(const nlohmann::json& object);
template <>
UsageDeltaSample decode<UsageDeltaSample>(const nlohmann::json& object);
template <>
UsageBucket decode<UsageBucket>(const nlohmann::json& object);
template <>
SpeedBucket decode<SpeedBucket>(const nlohmann::json& object);
template <>
AdaptiveSpeedScale decode<AdaptiveSpeedScale>(const nlohmann::json& object);

}  // namespace zembo

// Moved bitwise by the bucket maps, as their strings are.
Q_DECLARE_TYPEINFO(zembo::UsageBucket, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(zembo::SpeedBucket, Q_RELOCATABLE_TYPE);

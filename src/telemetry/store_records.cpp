/*
 * Converts the stored history records to and from nlohmann JSON objects, with dates as seconds
 * since the reference date. encode writes each field under its own key, leaves out unset optional
 * fields and refuses non-finite doubles. decode reads the fields back through small readers that
 * check each value's JSON type and, for integers, its range. Any problem throws RecordCodingError
 * naming the field and what was wrong, so a record is either read whole or not at all.
 */
#include "telemetry/store_records.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace zembo {
namespace {

using nlohmann::json;

// Every decoding error starts with the field name, e.g. "count: negative".
[[noreturn]] void fail(const char* field, const char* problem) {
    throw RecordCodingError(std::string(field) + ": " + problem);
}

// QString holds UTF-16 and json holds UTF-8 std::string, so the text is converted with its
// explicit byte length, which keeps embedded NUL bytes.
std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// nlohmann would write NaN or infinity as null, which decode then rejects for a required field, so
// encoding throws at once.
json finiteNumber(double value, const char* field) {
    if (!std::isfinite(value)) {
        fail(field, "not a finite number");
    }
    return json(value);
}

// Every decode calls this first, so a non-object record fails before any field is looked up.
const json& requireObject(const json& object) {
    if (!object.is_object()) {
        throw RecordCodingError("record is not a JSON object");
    }
    return object;
}

// A required key: missing or null is an error.
const json& required(const json& object, const char* field) {
    const auto it = object.find(field);
    if (it == object.end() || it->is_null()) {
        fail(field, "missing");
    }
    return *it;
}

// An optional key: missing or null reads as absent.
const json* optional(const json& object, const char* field) {
    const auto it = object.find(field);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// The UTF-8 bytes are decoded with their stored length, not up to a NUL.
QString readText(const json& value, const char* field) {
    if (!value.is_string()) {
        fail(field, "not a string");
    }
    const auto& text = value.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// No coercion: 0, 1 and "true" are all rejected.
bool readBool(const json& value, const char* field) {
    if (!value.is_boolean()) {
        fail(field, "not a Boolean");
    }
    return value.get<bool>();
}

// Accepts integers as well as floats; integers above 2^53 lose precision in the conversion.
double readDouble(const json& value, const char* field) {
    if (!value.is_number()) {
        fail(field, "not a number");
    }
    return value.get<double>();
}

// 2^64 and 2^63 as doubles (both exact).
constexpr double kTwoPow64 = 18446744073709551616.0;
constexpr double kTwoPow63 = 9223372036854775808.0;

std::uint64_t readUInt64(const json& value, const char* field) {
    // nlohmann parses non-negative integer literals as unsigned, so this branch takes the usual
    // case.
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    if (value.is_number_integer()) {  // signed: only negative values land here
        const auto v = value.get<std::int64_t>();
        if (v < 0) {
            fail(field, "negative");
        }
        return static_cast<std::uint64_t>(v);
    }
    if (value.is_number_float()) {
        // An integral value written with a fraction or exponent ("5.0", "5e3")
        // is still that integer; a fraction, a negative value or one beyond
        // the range (numbers past 2^64 - 1 parse as floats) is not.
        const double v = value.get<double>();
        // The test is written as a negation so NaN fails too. 2^64 itself is excluded: 1e19
        // passes, 1.8446744073709552e19 fails.
        if (!(v >= 0.0 && v < kTwoPow64) || std::floor(v) != v) {
            fail(field, "not an unsigned 64-bit integer");
        }
        return static_cast<std::uint64_t>(v);
    }
    // Strings, booleans, arrays and objects end here; fail never returns, so no value follows.
    fail(field, "not a number");
}

std::int64_t readInt64(const json& value, const char* field) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        // Values above 2^63 − 1 cannot be held: 9223372036854775807 passes, one more fails.
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            fail(field, "too large");
        }
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // The range is [−2^63, 2^63): −2^63 fits, 2^63 does not, and fractions and NaN fail.
        if (!(v >= -kTwoPow63 && v < kTwoPow63) || std::floor(v) != v) {
            fail(field, "not a signed 64-bit integer");
        }
        return static_cast<std::int64_t>(v);
    }
    fail(field, "not a number");
}

// A date is any JSON number of seconds; there is no separate range check here.
Date readDate(const json& value, const char* field) { return Date(readDouble(value, field)); }

}  // namespace

// All six keys are always written, and decode requires all six.
json encode(const NetworkTotal& record) {
    json object = json::object();
    object["identityKey"] = utf8(record.identityKey);
    object["displayName"] = utf8(record.displayName);
    object["providerName"] = utf8(record.providerName);
    object["isPersonalHotspot"] = record.isPersonalHotspot;
    object["receivedBytes"] = record.receivedBytes;
    object["sentBytes"] = record.sentBytes;
    return object;
}

// networkKey is left out entirely when unset; decode reads a missing or null key as absent.
json encode(const UsageDeltaSample& record) {
    json object = json::object();
    object["date"] = finiteNumber(record.date.secondsSinceReferenceDate, "date");
    if (record.networkKey) {
        object["networkKey"] = utf8(*record.networkKey);
    }
    object["receivedBytes"] = record.receivedBytes;
    object["sentBytes"] = record.sentBytes;
    return object;
}

// windowKey appears only when it is set.
json encode(const UsageBucket& record) {
    json object = json::object();
    object["label"] = utf8(record.label);
    object["receivedBytes"] = record.receivedBytes;
    object["sentBytes"] = record.sentBytes;
    object["markerDate"] = finiteNumber(record.markerDate.secondsSinceReferenceDate, "markerDate");
    if (record.windowKey) {
        object["windowKey"] = utf8(*record.windowKey);
    }
    return object;
}

// lowestDownload, markerDate and windowKey are left out when unset; the peak and lowest marker
// dates are always written.
json encode(const SpeedBucket& record) {
    json object = json::object();
    object["label"] = utf8(record.label);
    object["downloadTotal"] = finiteNumber(record.downloadTotal, "downloadTotal");
    object["uploadTotal"] = finiteNumber(record.uploadTotal, "uploadTotal");
    object["count"] = record.count;
    object["peakDownload"] = finiteNumber(record.peakDownload, "peakDownload");
    if (record.lowestDownload) {
        object["lowestDownload"] = finiteNumber(*record.lowestDownload, "lowestDownload");
    }
    object["peakMarkerDate"] = finiteNumber(record.peakMarkerDate.secondsSinceReferenceDate, "peakMarkerDate");
    object["lowestMarkerDate"] = finiteNumber(record.lowestMarkerDate.secondsSinceReferenceDate, "lowestMarkerDate");
    if (record.markerDate) {
        object["markerDate"] = finiteNumber(record.markerDate->secondsSinceReferenceDate, "markerDate");
    }
    if (record.windowKey) {
        object["windowKey"] = utf8(*record.windowKey);
    }
    return object;
}

json encode(const AdaptiveSpeedScale& record) {
    json object = json::object();
    object["observedPeakMbps"] = finiteNumber(record.observedPeakMbps, "observedPeakMbps");
    object["ceilingMbps"] = finiteNumber(record.ceilingMbps, "ceilingMbps");
    return object;
}

// Each field encode always writes is required here, so a record missing any of them fails as a
// whole.
template <>
NetworkTotal decode<NetworkTotal>(const json& object) {
    requireObject(object);
    NetworkTotal record;
    record.identityKey = readText(required(object, "identityKey"), "identityKey");
    record.displayName = readText(required(object, "displayName"), "displayName");
    record.providerName = readText(required(object, "providerName"), "providerName");
    record.isPersonalHotspot = readBool(required(object, "isPersonalHotspot"), "isPersonalHotspot");
    record.receivedBytes = readUInt64(required(object, "receivedBytes"), "receivedBytes");
    record.sentBytes = readUInt64(required(object, "sentBytes"), "sentBytes");
    return record;
}

template <>
UsageDeltaSample decode<UsageDeltaSample>(const json& object) {
    requireObject(object);
    UsageDeltaSample record;
    // The date is required and the network key optional, matching encode.
    record.date = readDate(required(object, "date"), "date");
    if (const json* key = optional(object, "networkKey")) {
        record.networkKey = readText(*key, "networkKey");
    }
    record.receivedBytes = readUInt64(required(object, "receivedBytes"), "receivedBytes");
    record.sentBytes = readUInt64(required(object, "sentBytes"), "sentBytes");
    return record;
}

template <>
UsageBucket decode<UsageBucket>(const json& object) {
    requireObject(object);
    UsageBucket record;
    record.label = readText(required(object, "label"), "label");
    record.receivedBytes = readUInt64(required(object, "receivedBytes"), "receivedBytes");
    record.sentBytes = readUInt64(required(object, "sentBytes"), "sentBytes");
    record.markerDate = readDate(required(object, "markerDate"), "markerDate");
    if (const json* key = optional(object, "windowKey")) {
        record.windowKey = readText(*key, "windowKey");
    }
    return record;
}

template <>
SpeedBucket decode<SpeedBucket>(const json& object) {
    requireObject(object);
    SpeedBucket record;
    record.label = readText(required(object, "label"), "label");
    record.downloadTotal = readDouble(required(object, "downloadTotal"), "downloadTotal");
    record.uploadTotal = readDouble(required(object, "uploadTotal"), "uploadTotal");
    // count goes through the signed reader, so negative counts are accepted while values past the
    // signed range fail.
    record.count = readInt64(required(object, "count"), "count");
    record.peakDownload = readDouble(required(object, "peakDownload"), "peakDownload");
    if (const json* lowest = optional(object, "lowestDownload")) {
        record.lowestDownload = readDouble(*lowest, "lowestDownload");
    }
    record.peakMarkerDate = readDate(required(object, "peakMarkerDate"), "peakMarkerDate");
    record.lowestMarkerDate = readDate(required(object, "lowestMarkerDate"), "lowestMarkerDate");
    // A missing or null markerDate leaves the optional empty.
    if (const json* marker = optional(object, "markerDate")) {
        record.markerDate = readDate(*marker, "markerDate");
    }
    if (const json* key = optional(object, "windowKey")) {
        record.windowKey = readText(*key, "windowKey");
    }
    return record;
}

// Both scale values are required; any JSON number is taken as it is.
template <>
AdaptiveSpeedScale decode<AdaptiveSpeedScale>(const json& object) {
    requireObject(object);
    AdaptiveSpeedScale record;
    record.observedPeakMbps = readDouble(required(object, "observedPeakMbps"), "observedPeakMbps");
    record.ceilingMbps = readDouble(required(object, "ceilingMbps"), "ceilingMbps");
    return record;
}

}  // namespace zembo

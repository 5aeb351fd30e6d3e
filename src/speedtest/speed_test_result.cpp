/*
 * Turns a SpeedTestResult into a compact JSON object and back, keeps the last one under a single
 * key in UserDefaults, and hashes it for std::hash. Encoding and saving refuse non-finite figures.
 * Decoding needs every field with its type, so a stored entry either reads whole or not at all.
 * The hash follows operator== field by field, so equal results hash alike.
 */
#include "speedtest/speed_test_result.h"
#include "platform/settings_keys.h"

#include "platform/bounded_json.h"
#include "platform/user_defaults.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <limits>

namespace zembo {
namespace {

// Whole numbers only: 12 and 12.0 read, 12.5 does not, and nothing outside
// the signed 64-bit range does.
std::optional<std::int64_t> integralMember(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        // A value parsed as unsigned may lie above the signed range; 2^63 and above give nothing
        // rather than wrapping to a negative number.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> numberMember(const nlohmann::json& value) {
    // Any JSON number, integer or float, reads as a double; a string such as "12" or a null does
    // not.
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double d = value.get<double>();
    if (!std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

void combine(std::size_t& seed, std::uint64_t bits) {
    // Folds one 64-bit value into the seed, so the order of calls matters: swapping download and
    // upload gives a different hash.
    seed ^= std::hash<std::uint64_t>{}(bits) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::uint64_t doubleBits(double d) {
    // +0 and -0 are equal, so they must hash alike.
    return std::bit_cast<std::uint64_t>(d == 0.0 ? 0.0 : d);
}

}  // namespace

std::optional<QByteArray> encodeSpeedTestResult(const SpeedTestResult& result) {
    const double timestamp = result.timestamp.secondsSinceReferenceDate;
    // JSON has no form for NaN or infinity, so such a result produces no bytes at all instead of a
    // partial object.
    if (!std::isfinite(result.downloadMbps) || !std::isfinite(result.uploadMbps) || !std::isfinite(timestamp)) {
        return std::nullopt;
    }
    // ordered_json keeps insertion order, so the members come out in the order they are written
    // below.
    nlohmann::ordered_json object;
    object["downloadMbps"] = result.downloadMbps;
    object["uploadMbps"] = result.uploadMbps;
    object["pingMS"] = result.pingMS;
    object["jitterMS"] = result.jitterMS;
    object["timestamp"] = timestamp;
    return QByteArray::fromStdString(object.dump());
}

std::optional<SpeedTestResult> decodeSpeedTestResult(const QByteArray& json) {
    const auto root = parseBoundedJsonOrDiscarded(json);
    // Malformed input, input the bounded parse rejects, and a root that is not an object (an
    // array, say) all read as nothing.
    if (root.is_discarded() || !root.is_object()) {
        return std::nullopt;
    }
    const auto member = [&root](const char* name) -> const nlohmann::json* {
        const auto it = root.find(name);
        return it == root.end() ? nullptr : &*it;
    };
    const auto* download = member("downloadMbps");
    const auto* upload = member("uploadMbps");
    const auto* ping = member("pingMS");
    const auto* jitter = member("jitterMS");
    const auto* timestamp = member("timestamp");
    // A missing member fails the whole decode; no member gets a default.
    if (!download || !upload || !ping || !jitter || !timestamp) {
        return std::nullopt;
    }
    const auto downloadValue = numberMember(*download);
    const auto uploadValue = numberMember(*upload);
    // Ping and jitter must be whole numbers, so 12.0 reads as 12 but 12.5 rejects the entire
    // result.
    const auto pingValue = integralMember(*ping);
    const auto jitterValue = integralMember(*jitter);
    const auto timestampValue = numberMember(*timestamp);
    if (!downloadValue || !uploadValue || !pingValue || !jitterValue || !timestampValue) {
        return std::nullopt;
    }
    return SpeedTestResult{*downloadValue, *uploadValue, *pingValue, *jitterValue, Date(*timestampValue)};
}

void saveLastResult(const SpeedTestResult& result, UserDefaults& defaults) {
    if (const auto bytes = encodeSpeedTestResult(result)) {
        defaults.setData(keys::speedTest::lastResult, *bytes);
    }
}

std::optional<SpeedTestResult> loadLastResult(const UserDefaults& defaults) {
    // No bytes under the key means nothing was saved yet, or clearLastResult removed it.
    const auto bytes = defaults.dataValue(keys::speedTest::lastResult);
    if (!bytes) {
        return std::nullopt;
    }
    return decodeSpeedTestResult(*bytes);
}

}  // namespace zembo

std::size_t std::hash<zembo::SpeedTestResult>::operator()(const zembo::SpeedTestResult& result) const noexcept {
    // Starts from zero and mixes the five fields in declaration order; ping and jitter are
    // reinterpreted as unsigned, so negative values still hash apart from positive ones.
    std::size_t seed = 0;
    zembo::combine(seed, zembo::doubleBits(result.downloadMbps));
    zembo::combine(seed, zembo::doubleBits(result.uploadMbps));
    zembo::combine(seed, static_cast<std::uint64_t>(result.pingMS));
    zembo::combine(seed, static_cast<std::uint64_t>(result.jitterMS));
    zembo::combine(seed, zembo::doubleBits(result.timestamp.secondsSinceReferenceDate));
    return seed;
}

/*
 * Checks the stored form of a speed-test result: its equality and hashing, the round trip through
 * the user defaults, and which stored entries load. saveLastResult writes a compact JSON object as
 * a data value under the last-result key, and loadLastResult reads it back. Each test therefore
 * builds a fresh UserDefaults and goes through that pair. A save that cannot be encoded keeps the
 * earlier entry, and a load that fails leaves whatever is stored untouched.
 */
#include "speedtest/speed_test_result.h"

#include "platform/user_defaults.h"
#include "platform/settings_keys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <unordered_set>

namespace zembo {
namespace {

// Every test reads and writes the same key the production code uses, so an entry written here is
// exactly what a load sees.
const QString kKey = keys::speedTest::lastResult;

SpeedTestResult sample() {
    // 2025-03-30 01:30:00.125 UTC, a fraction that must survive the round trip.
    return SpeedTestResult{94.2, 12.75, 18, 3, Date::fromUnixSeconds(1743298200.125)};
}

TEST(SpeedTestResultTest, SignedZeroUploadsAreEqualAndHashAlike) {
    SpeedTestResult positive = sample();
    positive.uploadMbps = 0.0;
    SpeedTestResult negative = positive;
    negative.uploadMbps = -0.0;
    EXPECT_EQ(positive, negative);
    // 0.0 and -0.0 compare equal under IEEE rules but differ in their sign bit, so the two hash
    // alike only if the hash is not taken from the raw bits.
    EXPECT_EQ(std::hash<SpeedTestResult>{}(positive), std::hash<SpeedTestResult>{}(negative));

    SpeedTestResult later = positive;
    later.timestamp = later.timestamp + 0.001;
    EXPECT_NE(positive, later);
    std::unordered_set<SpeedTestResult> set{positive, negative, later};
    // Three inserts give two distinct values: the two zero signs collapse into one, and the result
    // 1 ms later stays separate.
    EXPECT_EQ(set.size(), 2u);
}

TEST(SpeedTestResultTest, SavedResultLoadsEqualAndIsStoredAsCompactJsonData) {
    UserDefaults defaults;
    SpeedTestResult result = sample();
    result.uploadMbps = 0.0;
    saveLastResult(result, defaults);

    const auto loaded = loadLastResult(defaults);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, result);

    const auto data = defaults.dataValue(kKey);
    ASSERT_TRUE(data.has_value()) << "stored as a data value";
    const QString text = QString::fromUtf8(*data);
    // A space anywhere would mean the JSON was written indented or padded rather than compact.
    EXPECT_FALSE(text.contains(' ')) << text.toStdString();
    // Members in declaration order, the date as seconds since 2001-01-01 UTC.
    const auto json = nlohmann::ordered_json::parse(data->toStdString());
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"downloadMbps", "uploadMbps", "pingMS", "jitterMS", "timestamp"}));
    // The expected number is the sample's Unix seconds minus the offset of that later epoch, with
    // the .125 fraction kept.
    EXPECT_DOUBLE_EQ(json["timestamp"].get<double>(), 1743298200.125 - 978307200.0);
    // Ping must be a JSON integer, because a load rejects a fractional one (see the
    // fractional_ping case).
    EXPECT_TRUE(json["pingMS"].is_number_integer());
    EXPECT_EQ(json["uploadMbps"].get<double>(), 0.0);
}

TEST(SpeedTestResultTest, ResultThatCannotBeEncodedKeepsTheOlderOne) {
    UserDefaults defaults;
    saveLastResult(sample(), defaults);
    // NaN and infinity have no JSON form, so each save here fails and the entry from the first
    // save must still load as the sample.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SpeedTestResult broken = sample();
        broken.downloadMbps = bad;
        saveLastResult(broken, defaults);
        ASSERT_TRUE(loadLastResult(defaults).has_value());
        EXPECT_EQ(*loadLastResult(defaults), sample());
    }
}

struct StoredCase {
    const char* name;
    const char* json;
    bool loads;
};

class StoredEntryTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredEntryTest, DecodesOnlyCompleteWellTypedEntries) {
    const auto& c = GetParam();
    UserDefaults defaults;
    // The text is written raw as data, bypassing saveLastResult, so the decoder sees exactly each
    // case's bytes.
    defaults.setData(kKey, QByteArray(c.json));
    const auto loaded = loadLastResult(defaults);
    EXPECT_EQ(loaded.has_value(), c.loads) << c.json;
    // An unreadable entry is left in place for the next successful test to overwrite.
    EXPECT_EQ(defaults.dataValue(kKey), QByteArray(c.json));
}

// Only the first two cases load, because an extra member is ignored. A missing member, a
// fractional or oversized integer field, a string, null or bool in a number field, an array,
// non-JSON text and an empty entry all fail. 9223372036854775808 is one more than the largest
// int64.
INSTANTIATE_TEST_SUITE_P(
    Entries, StoredEntryTest,
    // clang-format off
    ::testing::Values(
        StoredCase{"complete", R"({"downloadMbps":50,"uploadMbps":10.5,"pingMS":12,"jitterMS":2,"timestamp":7e8})", true},
        StoredCase{"extra_member",
                   R"({"downloadMbps":50,"uploadMbps":10.5,"pingMS":12,"jitterMS":2,"timestamp":7e8,"server":"x"})",
                   true},
        StoredCase{"missing_timestamp", R"({"downloadMbps":50,"uploadMbps":10.5,"pingMS":12,"jitterMS":2})", false},
        StoredCase{"fractional_ping",
                   R"({"downloadMbps":50,"uploadMbps":10.5,"pingMS":12.5,"jitterMS":2,"timestamp":7e8})", false},
        StoredCase{"fractional_jitter",
                   R"({"downloadMbps":50,"uploadMbps":10.5,"pingMS":12,"jitterMS":0.5,"timestamp":7e8})", false},
        StoredCase{"ping_beyond_int64",
                   R"({"downloadMbps":50,"uploadMbps":1,"pingMS":9223372036854775808,"jitterMS":2,"timestamp":7e8})",
                   false},
        StoredCase{"text_number",
                   R"({"downloadMbps":"50","uploadMbps":10.5,"pingMS":12,"jitterMS":2,"timestamp":7e8})", false},
        StoredCase{"null_upload",
                   R"({"downloadMbps":50,"uploadMbps":null,"pingMS":12,"jitterMS":2,"timestamp":7e8})", false},
        StoredCase{"bool_ping", R"({"downloadMbps":50,"uploadMbps":1,"pingMS":true,"jitterMS":2,"timestamp":7e8})",
                   false},
        StoredCase{"array", R"([50,10.5,12,2,7e8])", false},
        StoredCase{"not_json", "downloadMbps=50", false},
        StoredCase{"empty", "", false}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedTestResultTest, NothingStoredOrAValueOfAnotherTypeReadsAsNoResult) {
    UserDefaults defaults;
    EXPECT_FALSE(loadLastResult(defaults).has_value());
    // The JSON text stored as a string rather than data.
    defaults.setString(kKey, R"({"downloadMbps":50,"uploadMbps":1,"pingMS":12,"jitterMS":2,"timestamp":7e8})");
    // The key exists but holds a string rather than data, and a load treats that like no entry.
    EXPECT_FALSE(loadLastResult(defaults).has_value());
}

}  // namespace
}  // namespace zembo

// The JSON form of the history records: exact 64-bit counts, optional keys
// left out and read back as absent, and every malformed value rejected.
#include "telemetry/history/store_records.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace zembo {
namespace {

using nlohmann::json;

// At 2^64 - 1 this count is beyond the 2^53 range in which a double holds every integer exactly,
// so it shows whether counts are kept as integers from encode to decode.
constexpr std::uint64_t kMaxUInt64 = std::numeric_limits<std::uint64_t>::max();

TEST(HistoryRecords, UnsignedCountsAtTheTopOfTheRangeSurviveTextRoundTrip) {
    const NetworkTotal total{"wifi|home", "Wifi • Home", "Acme", true, kMaxUInt64, kMaxUInt64 - 1};
    const std::string text = encode(total).dump();
    // The exact decimal digits of 2^64 - 1 must appear in the text; if the count went through a
    // double it would print in rounded exponent form and this search would fail.
    EXPECT_NE(text.find("18446744073709551615"), std::string::npos) << text;

    const auto back = decode<NetworkTotal>(json::parse(text));
    EXPECT_EQ(back.identityKey, "wifi|home");
    EXPECT_EQ(back.displayName, QStringLiteral("Wifi • Home"));
    EXPECT_EQ(back.providerName, "Acme");
    EXPECT_TRUE(back.isPersonalHotspot);
    EXPECT_EQ(back.receivedBytes, kMaxUInt64);
    // As doubles, kMaxUInt64 and kMaxUInt64 - 1 round to the same value, so reading back the
    // second one unchanged shows the two counts stay distinct.
    EXPECT_EQ(back.sentBytes, kMaxUInt64 - 1);
}

TEST(HistoryRecords, AbsentOptionalsAreLeftOutAndReadBackAbsent) {
    const UsageDeltaSample delta{Date(100.25), std::nullopt, 5, 6};
    const json deltaJson = encode(delta);
    EXPECT_FALSE(deltaJson.contains("networkKey"));
    EXPECT_FALSE(decode<UsageDeltaSample>(deltaJson).networkKey.has_value());
    // Absence also survives a second encode, so repeated load-and-save cycles never add a null
    // networkKey.
    EXPECT_FALSE(encode(decode<UsageDeltaSample>(deltaJson)).contains("networkKey"));

    // Only the two required marker dates and the label are set; the test expects lowestDownload,
    // markerDate and windowKey left at their defaults to be left out of the JSON.
    SpeedBucket fresh;
    fresh.label = "08";
    fresh.peakMarkerDate = Date(10);
    fresh.lowestMarkerDate = Date(11);
    const json speedJson = encode(fresh);
    EXPECT_FALSE(speedJson.contains("lowestDownload"));
    EXPECT_FALSE(speedJson.contains("markerDate"));
    EXPECT_FALSE(speedJson.contains("windowKey"));
    // Dates are written as bare second counts, so Date(11) appears as the number 11.0.
    EXPECT_EQ(speedJson.at("lowestMarkerDate"), 11.0);
    EXPECT_EQ(speedJson.at("peakMarkerDate"), 10.0);

    // The empty fifth field is the bucket's windowKey, which must be left out rather than written
    // as null.
    const UsageBucket bucket{"08", 1, 2, Date(3), std::nullopt};
    EXPECT_FALSE(encode(bucket).contains("windowKey"));
}

// An explicit null reads the same as a missing key, and the unrecognised "someFutureField" is
// skipped instead of making the record unreadable.
TEST(HistoryRecords, NullOrMissingOptionalReadsAbsentAndUnknownKeysAreIgnored) {
    const json object = {
        {"date", 12.5}, {"networkKey", nullptr}, {"receivedBytes", 1}, {"sentBytes", 2}, {"someFutureField", "x"}};
    const auto delta = decode<UsageDeltaSample>(object);
    EXPECT_EQ(delta.date.secondsSinceReferenceDate, 12.5);
    EXPECT_FALSE(delta.networkKey.has_value());
    EXPECT_EQ(delta.receivedBytes, 1u);
    EXPECT_EQ(delta.sentBytes, 2u);
}

// Every optional field is filled here, so each one, including windowKey, must come back through
// dump and parse.
TEST(HistoryRecords, SpeedBucketKeepsEveryFieldThroughARoundTrip) {
    const SpeedBucket bucket{"23", 12.5,      3.25,      7,         9.5,
                             0.75, Date(1.5), Date(2.5), Date(3.5), QString("day:2026-12-14:23")};
    const auto back = decode<SpeedBucket>(json::parse(encode(bucket).dump()));
    EXPECT_EQ(back.label, "23");
    EXPECT_EQ(back.downloadTotal, 12.5);
    EXPECT_EQ(back.uploadTotal, 3.25);
    EXPECT_EQ(back.count, 7);
    EXPECT_EQ(back.peakDownload, 9.5);
    EXPECT_EQ(back.lowestDownload, 0.75);
    EXPECT_EQ(back.peakMarkerDate, Date(1.5));
    EXPECT_EQ(back.lowestMarkerDate, Date(2.5));
    EXPECT_EQ(back.markerDate, Date(3.5));
    EXPECT_EQ(back.windowKey, QString("day:2026-12-14:23"));
}

TEST(HistoryRecords, IntegralNumbersInAnyFormReadAsCounts) {
    // A reader accepts any JSON number form for a value that is a whole number.
    struct Case {
        const char* text;
        std::uint64_t expected;
    };
    for (const Case& c : {Case{"0", 0}, Case{"-0", 0}, Case{"5.0", 5}, Case{"2e3", 2000}}) {
        // label, sentBytes and markerDate are the other keys a UsageBucket needs; without
        // markerDate the decoder throws, as the BucketWithoutMarkerDate case shows.
        json object = {{"label", "08"}, {"sentBytes", 1}, {"markerDate", 1}};
        object["receivedBytes"] = json::parse(c.text);
        EXPECT_EQ(decode<UsageBucket>(object).receivedBytes, c.expected) << c.text;
    }
    // The integer 6 must read as the rate 6.0, so rate fields accept integral JSON numbers as well
    // as fractions.
    const json scale = json::parse(R"({"observedPeakMbps":6,"ceilingMbps":7.5})");
    EXPECT_EQ(decode<AdaptiveSpeedScale>(scale).observedPeakMbps, 6.0);
    EXPECT_EQ(decode<AdaptiveSpeedScale>(scale).ceilingMbps, 7.5);
}

// name becomes the generated test's name, record picks which decoder is tried, and text is the
// JSON that decoder must refuse.
struct Rejection {
    const char* name;
    const char* record;  // which decoder
    const char* text;
};

class HistoryRecordRejection : public ::testing::TestWithParam<Rejection> {};

// "total", "delta", "usage" and "speed" each select their decoder; any other record string, here
// only "scale", goes to AdaptiveSpeedScale.
TEST_P(HistoryRecordRejection, MakesTheRecordUnreadable) {
    const Rejection& c = GetParam();
    const json object = json::parse(c.text);
    const std::string record = c.record;
    if (record == "total") {
        EXPECT_THROW(decode<NetworkTotal>(object), RecordCodingError);
    } else if (record == "delta") {
        EXPECT_THROW(decode<UsageDeltaSample>(object), RecordCodingError);
    } else if (record == "usage") {
        EXPECT_THROW(decode<UsageBucket>(object), RecordCodingError);
    } else if (record == "speed") {
        EXPECT_THROW(decode<SpeedBucket>(object), RecordCodingError);
    } else {
        EXPECT_THROW(decode<AdaptiveSpeedScale>(object), RecordCodingError);
    }
}

// Builds a NetworkTotal whose other fields are all valid and splices the argument in raw as the
// receivedBytes token, so TOTAL_WITH("-1") ends in "receivedBytes":-1}; a rejection can then come
// only from that one value.
#define TOTAL_WITH(bytes)                                                                                 \
    R"({"identityKey":"k","displayName":"d","providerName":"p","isPersonalHotspot":false,"sentBytes":1,)" \
    R"("receivedBytes":)" bytes "}"

// The cases cover a count that is negative, fractional, one past 2^64 - 1 or a string; a flag
// given as a number; missing or null required keys; an array in place of an object; and a speed
// count of 2^63, which shows that count is read as a signed 64-bit value. The lambda names each
// instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryRecordRejection,
    // clang-format off
    ::testing::Values(
        Rejection{"NegativeCount", "total", TOTAL_WITH("-1")},
        Rejection{"FractionalCount", "total", TOTAL_WITH("1.5")},
        Rejection{"CountOfTwoToThe64", "total", TOTAL_WITH("18446744073709551616")},
        Rejection{"CountAsString", "total", TOTAL_WITH("\"12\"")},
        Rejection{"HotspotFlagAsNumber", "total",
                  R"({"identityKey":"k","displayName":"d","providerName":"p","isPersonalHotspot":0,"receivedBytes":1,"sentBytes":1})"},
        Rejection{"TotalWithoutProviderName", "total",
                  R"({"identityKey":"k","displayName":"d","isPersonalHotspot":false,"receivedBytes":1,"sentBytes":1})"},
        Rejection{"DeltaWithoutDate", "delta", R"({"networkKey":"k","receivedBytes":1,"sentBytes":1})"},
        Rejection{"DeltaWithNullDate", "delta", R"({"date":null,"receivedBytes":1,"sentBytes":1})"},
        Rejection{"DeltaWithNumericKey", "delta", R"({"date":1,"networkKey":5,"receivedBytes":1,"sentBytes":1})"},
        Rejection{"BucketWithoutMarkerDate", "usage", R"({"label":"08","receivedBytes":1,"sentBytes":1})"},
        Rejection{"BucketWithDateAsString", "usage", R"({"label":"08","receivedBytes":1,"sentBytes":1,"markerDate":"1"})"},
        Rejection{"BucketThatIsAnArray", "usage", R"([1,2,3])"},
        Rejection{"SpeedCountFractional", "speed",
                  R"({"label":"08","downloadTotal":1,"uploadTotal":1,"count":1.5,"peakDownload":1,"peakMarkerDate":1,"lowestMarkerDate":1})"},
        Rejection{"SpeedCountBeyondSigned64", "speed",
                  R"({"label":"08","downloadTotal":1,"uploadTotal":1,"count":9223372036854775808,"peakDownload":1,"peakMarkerDate":1,"lowestMarkerDate":1})"},
        Rejection{"SpeedWithoutLowestMarkerDate", "speed",
                  R"({"label":"08","downloadTotal":1,"uploadTotal":1,"count":1,"peakDownload":1,"peakMarkerDate":1})"},
        Rejection{"SpeedLowestAsString", "speed",
                  R"({"label":"08","downloadTotal":1,"uploadTotal":1,"count":1,"peakDownload":1,"lowestDownload":"1","peakMarkerDate":1,"lowestMarkerDate":1})"},
        Rejection{"ScaleWithoutCeiling", "scale", R"({"observedPeakMbps":1})"}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

// JSON has no form for infinity or NaN, so encoding throws on such a rate or date instead of
// writing a file that cannot be read back.
TEST(HistoryRecords, NonFiniteRatesOrDatesCannotBeEncoded) {
    SpeedBucket bucket;
    bucket.downloadTotal = std::numeric_limits<double>::infinity();
    EXPECT_THROW(encode(bucket), RecordCodingError);

    SpeedBucket lowest;
    lowest.lowestDownload = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(encode(lowest), RecordCodingError);

    EXPECT_THROW(encode(AdaptiveSpeedScale{std::numeric_limits<double>::quiet_NaN(), 1.5}), RecordCodingError);
    EXPECT_THROW(encode(UsageDeltaSample{Date(std::numeric_limits<double>::infinity()), std::nullopt, 1, 1}),
                 RecordCodingError);
}

}  // namespace
}  // namespace zembo

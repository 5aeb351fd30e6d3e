// The history file's text: the top-level object, period arrays, and every
// malformation that must make the whole file unreadable.
#include "telemetry/history/telemetry_persistence.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zembo {
namespace {

using nlohmann::json;

// One Wi-Fi network, one tick at T counting 800 bytes down and 700 up at
// 6 and 1 Mbps, saved 8.25 s later.
constexpr double T = 787396470.125;
// The example as the file holds it: each period array alternates a title string with an object of
// buckets, and the per-network usage key joins the network key and the window key with the unit
// separator U+001F. Every date is a double on the same scale as T, and savedAt is T + 8.25 =
// 787396478.375.
const char* const kWorkedExample = R"({
  "networkTotals": {"wifi|home": {"identityKey": "wifi|home", "displayName": "Wifi • Home",
      "providerName": "Acme Fibre", "isPersonalHotspot": false, "receivedBytes": 800, "sentBytes": 700}},
  "speedScalesByNetwork": {"wifi|home": {"observedPeakMbps": 6, "ceilingMbps": 7.5}},
  "speedBuckets": ["Today", {"day:2024-12-14:08": {"label": "08", "downloadTotal": 6, "uploadTotal": 1,
      "count": 1, "peakDownload": 6, "lowestDownload": 6, "peakMarkerDate": 787396470.125,
      "lowestMarkerDate": 787396470.125, "markerDate": 787396470.125, "windowKey": "day:2024-12-14:08"}},
    "This Year", {"year:2024:Dec": {"label": "Dec", "downloadTotal": 6, "uploadTotal": 1,
      "count": 1, "peakDownload": 6, "lowestDownload": 6, "peakMarkerDate": 787396470.125,
      "lowestMarkerDate": 787396470.125, "markerDate": 787396470.125, "windowKey": "year:2024:Dec"}}],
  "usageBuckets": ["Today", {"day:2024-12-14:08": {"label": "08", "receivedBytes": 800, "sentBytes": 700,
      "markerDate": 787396470.125, "windowKey": "day:2024-12-14:08"}}],
  "networkUsageBuckets": ["Today", {"wifi|home\u001fday:2024-12-14:08": {"label": "08", "receivedBytes": 800,
      "sentBytes": 700, "markerDate": 787396470.125, "windowKey": "day:2024-12-14:08"}}],
  "recentUsageDeltas": [{"date": 787396470.125, "networkKey": "wifi|home", "receivedBytes": 800, "sentBytes": 700}],
  "usageTrendValues": [0.0000015],
  "savedAt": 787396478.375
})";

// Decodes the example, checks one value from each kind of member, then re-encodes it and compares
// both texts as parsed JSON values, so key order and spacing do not matter, only content.
TEST(HistoryFile, WorkedExampleDecodesAndReencodesToTheSameValue) {
    const QByteArray original(kWorkedExample);
    const TelemetryPersistenceSnapshot snapshot = decodeTelemetrySnapshot(original);

    ASSERT_EQ(snapshot.networkTotals.size(), 1u);
    EXPECT_EQ(snapshot.networkTotals.at("wifi|home").displayName, QStringLiteral("Wifi • Home"));
    EXPECT_EQ(snapshot.usageBuckets.at(UsagePeriod::today).at("day:2024-12-14:08").receivedBytes, 800u);
    const QString networkKey = QStringLiteral("wifi|home") + QChar(0x1F) + "day:2024-12-14:08";
    EXPECT_EQ(snapshot.networkUsageBuckets->at(UsagePeriod::today).at(networkKey).sentBytes, 700u);
    EXPECT_EQ(snapshot.speedBuckets.at(SpeedPeriod::thisYear).at("year:2024:Dec").label, "Dec");
    // The decoded date keeps its fraction: Date(T) carries the .125 that the text holds.
    EXPECT_EQ(snapshot.recentUsageDeltas->front().date, Date(T));
    EXPECT_EQ(snapshot.savedAt, Date(T + 8.25));

    const QByteArray written = encodeTelemetrySnapshot(snapshot);
    // The comparison is between nlohmann values, and these treat an integer and an equal float as
    // the same number, so 6 written as 6.0 would still match.
    EXPECT_EQ(json::parse(written.toStdString()), json::parse(kWorkedExample));
    // Compact text, the unit separator escaped.
    EXPECT_EQ(written.indexOf('\n'), -1);
    // No ": " anywhere means the encoder adds no space after a colon. The check below expects the
    // six-character escape for the separator, not the raw 0x1F byte.
    EXPECT_EQ(written.indexOf(": "), -1);
    EXPECT_NE(written.indexOf("wifi|home\\u001fday:2024-12-14:08"), -1) << written.toStdString();
}

// Drops one optional member, nulls another and adds unknown members at the top level and inside a
// network total. The unknown ones hold values that would fail if they were read as fields: a
// negative byte count, a text savedAt and a nested networkTotals. The decode must still succeed,
// and must read the real receivedBytes as 800.
TEST(HistoryFile, OptionalMembersMayBeMissingOrNullAndUnknownKeysAreIgnored) {
    json root = json::parse(kWorkedExample);
    root.erase("networkUsageBuckets");
    root["recentUsageDeltas"] = nullptr;
    root["formatVersion"] = 2;
    root["notes"] = json::parse(R"({"nested": [1, {"networkTotals": {}}], "savedAt": "x"})");
    root["networkTotals"]["wifi|home"]["extra"] = json::parse(R"({"receivedBytes": -1})");
    const auto snapshot = decodeTelemetrySnapshot(QByteArray::fromStdString(root.dump()));
    EXPECT_FALSE(snapshot.networkUsageBuckets.has_value());
    EXPECT_FALSE(snapshot.recentUsageDeltas.has_value());
    ASSERT_EQ(snapshot.networkTotals.size(), 1u);
    EXPECT_EQ(snapshot.networkTotals.at("wifi|home").receivedBytes, 800u);
}

// Two "Today" titles in one array are not rejected. The map after the second title replaces the
// first one rather than merging with it, so only "second" is left. These buckets also carry no
// windowKey.
TEST(HistoryFile, RepeatedPeriodTitleKeepsTheLaterMap) {
    json root = json::parse(kWorkedExample);
    root["usageBuckets"] = json::array(
        {"Today",
         json::object({{"first", {{"label", "00"}, {"receivedBytes", 1}, {"sentBytes", 1}, {"markerDate", 1}}}}),
         "Today",
         json::object({{"second", {{"label", "02"}, {"receivedBytes", 2}, {"sentBytes", 2}, {"markerDate", 2}}}})});
    const auto snapshot = decodeTelemetrySnapshot(QByteArray::fromStdString(root.dump()));
    const auto& today = snapshot.usageBuckets.at(UsagePeriod::today);
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today.begin()->first, "second");
}

TEST(HistoryFile, EachRecordKeepsItsOwnTexts) {
    // Texts repeat across thousands of records; each record must still read
    // back exactly what it holds, also where a window key differs from the
    // key the bucket is stored under.
    TelemetryPersistenceSnapshot snapshot;
    // One period map with four buckets. Their labels and window keys repeat or differ from the
    // stored key, and one window key is absent. Each must decode to its own value, not to a
    // neighbour's.
    auto& today = snapshot.usageBuckets[UsagePeriod::today];
    today["day:2024-12-14:08"] = UsageBucket{"08", 1, 1, Date(1), QString("day:2024-12-14:08")};
    // The window key names another day than the key the bucket is stored under, so a decoder that
    // rebuilt the window key from the stored key would fail here.
    today["day:2024-12-14:10"] = UsageBucket{"10", 2, 2, Date(2), QString("day:2024-12-13:10")};
    // An absent window key must come back as nullopt, not as the text of the record before it,
    // even though its label "08" repeats the first record's label.
    today["day:2024-12-14:12"] = UsageBucket{"08", 3, 3, Date(3), std::nullopt};
    today["day:2024-12-14:14"] = UsageBucket{QStringLiteral("Café"), 4, 4, Date(4), QString("day:2024-12-14:14")};
    snapshot.recentUsageDeltas = std::vector<UsageDeltaSample>{{Date(1), QString("wifi|home"), 1, 1},
                                                               {Date(2), QString("wifi|home"), 2, 2},
                                                               {Date(3), std::nullopt, 3, 3},
                                                               {Date(4), QString("wifi|office"), 4, 4}};
    // A full round trip through the encoder and the decoder, with no JSON text checked in between.
    const auto back = decodeTelemetrySnapshot(encodeTelemetrySnapshot(snapshot));
    const auto& restored = back.usageBuckets.at(UsagePeriod::today);
    EXPECT_EQ(restored.at("day:2024-12-14:08").windowKey, QString("day:2024-12-14:08"));
    EXPECT_EQ(restored.at("day:2024-12-14:10").windowKey, QString("day:2024-12-13:10"));
    EXPECT_EQ(restored.at("day:2024-12-14:10").label, "10");
    EXPECT_EQ(restored.at("day:2024-12-14:12").windowKey, std::nullopt);
    EXPECT_EQ(restored.at("day:2024-12-14:12").label, "08");
    EXPECT_EQ(restored.at("day:2024-12-14:14").label, QStringLiteral("Café"));
    std::vector<std::optional<QString>> keys;
    for (const auto& delta : *back.recentUsageDeltas) {
        keys.push_back(delta.networkKey);
    }
    EXPECT_EQ(keys, (std::vector<std::optional<QString>>{QString("wifi|home"), QString("wifi|home"), std::nullopt,
                                                         QString("wifi|office")}));
}

// A default snapshot, with both optional members present but empty. Keyed members come out as {},
// period collections and lists as [], and every member is present.
TEST(HistoryFile, EmptyPeriodMapsAndListsAreWrittenAsEmptyArrays) {
    TelemetryPersistenceSnapshot snapshot;
    snapshot.networkUsageBuckets.emplace();
    snapshot.recentUsageDeltas.emplace();
    snapshot.savedAt = Date(5);
    const json written = json::parse(encodeTelemetrySnapshot(snapshot).toStdString());
    EXPECT_EQ(written, json::parse(R"({"networkTotals":{},"speedScalesByNetwork":{},"speedBuckets":[],
        "usageBuckets":[],"networkUsageBuckets":[],"recentUsageDeltas":[],"usageTrendValues":[],"savedAt":5.0})"));
}

// JSON has no text for infinity, so the encoder throws RecordCodingError instead of producing
// text.
TEST(HistoryFile, NonFiniteTrendValueFailsTheEncoding) {
    TelemetryPersistenceSnapshot snapshot;
    snapshot.usageTrendValues = {0.5, std::numeric_limits<double>::infinity()};
    EXPECT_THROW(encodeTelemetrySnapshot(snapshot), RecordCodingError);
}

// One malformation: a pointer into the worked example, and either the JSON text to put there or
// nullptr to delete that member.
struct Malformation {
    const char* name;
    const char* pointer;  // JSON pointer into the worked example
    const char* value;    // JSON text to put there; nullptr removes the key
};

class HistoryFileMalformation : public ::testing::TestWithParam<Malformation> {};

// Each case starts from a fresh copy of the example. With no value, the member named by the
// pointer's last token is erased from its parent object. Decoding must throw; a partial result is
// not accepted.
TEST_P(HistoryFileMalformation, MakesTheWholeFileUnreadable) {
    const Malformation& c = GetParam();
    json root = json::parse(kWorkedExample);
    // Keys such as "wifi|home" and the separator-joined key are used verbatim as pointer tokens;
    // they hold no '/' or '~', so they need no escaping.
    const json::json_pointer pointer(c.pointer);
    if (c.value) {
        root[pointer] = json::parse(c.value);
    } else {
        root[pointer.parent_pointer()].erase(pointer.back());
    }
    EXPECT_THROW(decodeTelemetrySnapshot(QByteArray::fromStdString(root.dump())), RecordCodingError);
}

// Titles must match their own family exactly, with no other family's title and no other letter
// case. An array of odd length leaves a title without a map. Required members may not be missing
// or null, and every value needs its proper type. Byte counts must be non-negative integers, each
// bucket needs its marker date, and dates must fall inside the calendar.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFileMalformation,
    // clang-format off
    ::testing::Values(
        Malformation{"UsagePeriodTitleInSpeedBuckets", "/speedBuckets/0", R"("Session")"},
        Malformation{"ThirtyMinutesTitleInSpeedBuckets", "/speedBuckets/0", R"("30 mins")"},
        Malformation{"RealtimeTitleInUsageBuckets", "/usageBuckets/0", R"("Realtime")"},
        Malformation{"TitleInOtherCase", "/usageBuckets/0", R"("today")"},
        Malformation{"OddLengthPeriodArray", "/usageBuckets/2", R"("This Week")"},
        Malformation{"PeriodArrayAsObject", "/usageBuckets", R"({"Today": {}})"},
        Malformation{"NonStringTitle", "/networkUsageBuckets/0", "3"},
        Malformation{"InnerMapAsArray", "/speedBuckets/1", "[]"},
        Malformation{"MissingNetworkTotals", "/networkTotals", nullptr},
        Malformation{"NullSpeedScales", "/speedScalesByNetwork", "null"},
        Malformation{"MissingSpeedBuckets", "/speedBuckets", nullptr},
        Malformation{"MissingUsageBuckets", "/usageBuckets", nullptr},
        Malformation{"MissingTrendValues", "/usageTrendValues", nullptr},
        Malformation{"TrendValueAsString", "/usageTrendValues/0", R"("0.1")"},
        Malformation{"MissingSavedAt", "/savedAt", nullptr},
        Malformation{"SavedAtAsString", "/savedAt", R"("now")"},
        Malformation{"TextFieldHoldingAnObject", "/networkTotals/wifi|home/displayName", R"({"name": "Home"})"},
        Malformation{"NegativeTotalBytes", "/networkTotals/wifi|home/receivedBytes", "-1"},
        Malformation{"FractionalBucketBytes", "/usageBuckets/1/day:2024-12-14:08/sentBytes", "1.5"},
        Malformation{"BucketWithoutMarkerDate", "/networkUsageBuckets/1/wifi|home\u001fday:2024-12-14:08/markerDate",
                     nullptr},
        Malformation{"DeltasAsObject", "/recentUsageDeltas", "{}"},
        Malformation{"DeltaWithoutDate", "/recentUsageDeltas/0/date", nullptr},
        // Dates the calendar cannot represent: their day numbers overflow.
        Malformation{"DeltaDateFarBeyondTheCalendar", "/recentUsageDeltas/0/date", "1e300"},
        Malformation{"MarkerDateFarBeforeTheCalendar", "/usageBuckets/1/day:2024-12-14:08/markerDate", "-9.3e18"},
        Malformation{"PeakMarkerDateFarBeyondTheCalendar", "/speedBuckets/1/day:2024-12-14:08/peakMarkerDate",
                     "9.3e18"},
        Malformation{"MarkerDateInTheYear10000", "/networkUsageBuckets/1/wifi|home\u001fday:2024-12-14:08/markerDate",
                     "252423993600"}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

// No text of a history comes near 4 KiB: a longer one reads as a missing
// one, which makes a required field fail the file and leaves an optional
// one absent; a long name of the kind that does occur still reads.
TEST(HistoryFile, AnOverLongTextReadsAsAMissingOne) {
    // 1 MiB of one letter, far above the 4 KiB bound. The 2000-character provider name below stays
    // under it and must read in full.
    const std::string huge(1 << 20, 'N');
    const std::string bucket = "/usageBuckets/1/day:2024-12-14:08";
    using Check = std::function<bool(const TelemetryPersistenceSnapshot&)>;
    // Each case names a text field, the text to put there, and a check on the decoded snapshot.
    // When the check is null, decoding must throw instead. Required texts (display name, identity
    // key, label) fail the file; optional ones (window key, a delta's network key) read as absent.
    struct Case {
        const char* name;
        std::string pointer;
        std::string text;
        Check readAs;  // null: the file is unreadable
    };
    const Case cases[] = {
        {"long provider name", "/networkTotals/wifi|home/providerName", std::string(2000, 'P'),
         [](const auto& s) { return s.networkTotals.at("wifi|home").providerName.size() == 2000; }},
        {"display name", "/networkTotals/wifi|home/displayName", huge, nullptr},
        {"identity key", "/networkTotals/wifi|home/identityKey", huge, nullptr},
        {"bucket label", bucket + "/label", huge, nullptr},
        {"window key", bucket + "/windowKey", huge,
         [](const auto& s) { return !s.usageBuckets.at(UsagePeriod::today).begin()->second.windowKey; }},
        {"delta's network key", "/recentUsageDeltas/0/networkKey", huge,
         [](const auto& s) { return !s.recentUsageDeltas->front().networkKey; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json root = json::parse(kWorkedExample);
        root[json::json_pointer(c.pointer)] = c.text;
        const QByteArray text = QByteArray::fromStdString(root.dump());
        if (!c.readAs) {
            EXPECT_THROW(decodeTelemetrySnapshot(text), RecordCodingError);
            continue;
        }
        // The decode sits inside the check call, so a throw here fails the test as an uncaught
        // exception.
        EXPECT_TRUE(c.readAs(decodeTelemetrySnapshot(text)));
    }
    json root = json::parse(kWorkedExample);
    // A map key is bounded too: a copy of the intact total stored under a 1 MiB network key fails
    // the whole file, even though the entry under "wifi|home" is untouched.
    root["networkTotals"][huge] = root["networkTotals"]["wifi|home"];
    EXPECT_THROW(decodeTelemetrySnapshot(QByteArray::fromStdString(root.dump())), RecordCodingError);
}

TEST(HistoryFile, FileCutShortAnywhereIsUnreadable) {
    // What a torn write would leave behind: every proper prefix is rejected.
    const QByteArray full = encodeTelemetrySnapshot(decodeTelemetrySnapshot(QByteArray(kWorkedExample)));
    // Every length from 0 to size − 1, including the one that lacks only the closing brace, must
    // throw. Only the full text decodes.
    for (qsizetype length = 0; length < full.size(); ++length) {
        EXPECT_THROW(decodeTelemetrySnapshot(full.left(length)), RecordCodingError) << "length " << length;
    }
    EXPECT_NO_THROW(decodeTelemetrySnapshot(full));
}

TEST(HistoryFile, TextThatIsNoHistoryObjectIsUnreadable) {
    // Covers empty or whitespace text, an unclosed brace, top levels that are not objects, and an
    // object that lacks all required members but one.
    for (const char* text : {"", "   ", "{", "[]", "null", "\"history\"", "{\"networkTotals\":{}}"}) {
        EXPECT_THROW(decodeTelemetrySnapshot(QByteArray(text)), RecordCodingError) << text;
    }
    // Bytes 0xFF and 0xFE never occur in valid UTF-8. Putting them inside a string value makes the
    // whole file unreadable, not only that string.
    EXPECT_THROW(decodeTelemetrySnapshot(QByteArray(kWorkedExample).replace("Acme", "Ac\xff\xfe")), RecordCodingError);
}

}  // namespace
}  // namespace zembo

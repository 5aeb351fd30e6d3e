#pragma once

// The history file's content and its text: what the file holds and how it is
// written and read, apart from when and where it is saved.

#include "telemetry/history/json_reader.h"
#include "telemetry/history/json_writer.h"
#include "telemetry/history/store_records.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

namespace zembo {

// The history file's top-level record.
struct TelemetryPersistenceSnapshot {
    NetworkTotalMap networkTotals;
    SpeedScaleMap speedScalesByNetwork;
    SpeedBucketsByPeriod speedBuckets;
    UsageBucketsByPeriod usageBuckets;
    std::optional<NetworkUsageBucketsByPeriod> networkUsageBuckets;
    std::optional<std::vector<UsageDeltaSample>> recentUsageDeltas;
    std::vector<double> usageTrendValues;
    Date savedAt;
};

// The store's history as it stands, read in place by a save: pointers to
// the store's own members, valid for the duration of the call that gives
// them. A null pointer reads as empty.
struct TelemetryHistoryView {
    const NetworkTotalMap* networkTotals = nullptr;
    const SpeedScaleMap* speedScalesByNetwork = nullptr;
    const SpeedBucketsByPeriod* speedBuckets = nullptr;
    const UsageBucketsByPeriod* usageBuckets = nullptr;
    const NetworkUsageBucketsByPeriod* networkUsageBuckets = nullptr;
    const std::vector<UsageDeltaSample>* recentUsageDeltas = nullptr;
    const std::vector<double>* usageTrendValues = nullptr;
};

// The file's text: one JSON object, no white space. Throws RecordCodingError
// when a rate or date is not finite.
QByteArray encodeTelemetrySnapshot(const TelemetryPersistenceSnapshot& snapshot);
// Throws RecordCodingError for anything that is not a complete, well-typed
// history (bad JSON, a missing required key, a wrong type, an odd-length
// period array, a period title outside the map's own enumeration).
TelemetryPersistenceSnapshot decodeTelemetrySnapshot(const QByteArray& text);
// The same for a text read in pieces.
TelemetryPersistenceSnapshot decodeTelemetrySnapshot(const history_json::JsonPieces& pieces);

// The file's text for the history as it stands, stamped savedAt, handed to
// sink in pieces; absent optional members are left out. The save time is the
// last member: historyEnd, when given, is called once every piece before it
// has reached sink. The text is put together in memory when given (see
// JsonWriterMemory), else in memory of its own. Throws RecordCodingError as above.
void encodeTelemetryHistory(const TelemetryHistoryView& history, Date savedAt,
                            const history_json::JsonWriter::Sink& sink, const std::function<void()>& historyEnd = {},
                            history_json::JsonWriterMemory* memory = nullptr);
// The snapshot seen in place, for a save from a copied history.
TelemetryHistoryView historyViewOf(const TelemetryPersistenceSnapshot& snapshot);

}  // namespace zembo

#pragma once

// The history records' fields in JSON, shared by the per-record coding and
// the history file. The file can hold years of buckets, so it is written as
// a stream of text (json_writer.h) and read through the parser's event
// interface (json_reader.h) straight into the records, without building a
// document tree in between; both ends follow the same field rules as the
// per-record encode() and decode().

#include "telemetry/history/bucket_label.h"
#include "telemetry/history/json_reader.h"
#include "telemetry/history/json_writer.h"
#include "telemetry/history/store_records.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <nlohmann/json.hpp>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zembo::history_json {

void write(JsonWriter& writer, const NetworkTotal& record);
void write(JsonWriter& writer, const UsageDeltaSample& record);
void write(JsonWriter& writer, const UsageBucket& record);
void write(JsonWriter& writer, const SpeedBucket& record);
void write(JsonWriter& writer, const AdaptiveSpeedScale& record);

// One scalar JSON value as read, or a marker for an object or array.
struct FieldValue {
    enum class Kind : std::uint8_t {
        absent,
        null,
        boolean,
        unsignedInteger,
        signedInteger,
        floating,
        string,
        composite
    };
    Kind kind = Kind::absent;
    bool boolean = false;
    std::uint64_t unsignedInteger = 0;
    std::int64_t signedInteger = 0;
    double floating = 0.0;
    std::string string;
};

// The fields of one record being read, by position in its field list.
using FieldValues = std::array<FieldValue, 10>;

// Turns field texts into QStrings, reusing earlier ones: the same few
// labels and network keys recur in thousands of records, a bucket's window
// key usually equals its key in the map, and the same windows are keys of
// the speed and the usage buckets and window keys of the per-network ones.
//
// Windows are kept for the life of the process (see windowKey()), under a
// lock that a cache holds from its first window until it goes: one history
// read at a time keeps them, so a thread never holds two caches at once.
class TextCache {
public:
    // The key of the record being read in its map (empty for none).
    void setRecordKey(const std::string& utf8, const QString& text);
    QString text(const std::string& utf8);
    // A window's key in a map of buckets: a text whose characters are kept
    // for the life of the process, so that its copies in years of records
    // share them without counting references. Every read of a history
    // finds the windows kept before, so they stay as many as the distinct
    // windows read.
    QString windowKey(const std::string& utf8);
    // A bucket's label: a few dozen short texts, each looked up once.
    BucketLabel label(const std::string& utf8);

private:
    // The kept window spelled by utf8, if any; when none, hash is utf8's
    // hash, for keeping it.
    std::optional<QString> keptWindow(const std::string& utf8, std::uint32_t& hash);

    std::string recordKeyUtf8_;
    QString recordKey_;
    std::string lastUtf8_;
    QString last_;
    std::vector<std::pair<std::string, QString>> labels_;
    struct KnownLabel {
        std::uint64_t bytes;  // up to eight, the rest zero
        std::size_t size;
        BucketLabel label;
    };
    std::vector<KnownLabel> bucketLabels_;
    std::unique_lock<std::mutex> keptLock_;
    // Maps list their windows in the same order, so the window kept after
    // the last one found is the likely next.
    std::size_t nextWindow_ = 0;
};

// The position of a field name, or -1 for a key that is no field (ignored).
template <typename Record>
int fieldIndex(std::string_view key);

// Builds the record from its fields; throws RecordCodingError as decode() does.
template <typename Record>
Record build(const FieldValues& values, TextCache* cache = nullptr);

// Reads one JSON value into a field slot (composite values only as a marker).
void assign(FieldValue& slot, const nlohmann::json& value);

}  // namespace zembo::history_json

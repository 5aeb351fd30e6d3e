/*
 * Converts each store record to and from nlohmann JSON using the history file's own writer and
 * field tables. Encoding streams the record through history_json::write and parses the text back
 * into a json value. Decoding files each known key's value into a FieldValues slot by field index,
 * then has build make the record.
 */
#include "telemetry/history/store_records.h"

#include "telemetry/history/history_json.h"

#include <nlohmann/json.hpp>

namespace zembo {

void failField(const char* field, const char* problem) { throw RecordCodingError(std::string(field) + ": " + problem); }
namespace {

using nlohmann::json;

// One writer and one set of field rules serve both a single record and the
// whole history file.
template <typename Record>
json encodeRecord(const Record& record) {
    history_json::JsonWriter writer;
    history_json::write(writer, record);
    // Round-tripping through text means encode gives the same JSON the file writer emits for this
    // record.
    return json::parse(writer.text());
}

template <typename Record>
Record decodeRecord(const json& object) {
    // Anything but an object is rejected whole rather than read as having no fields.
    if (!object.is_object()) {
        throw RecordCodingError("record is not a JSON object");
    }
    history_json::FieldValues values;
    for (const auto& [key, value] : object.items()) {
        // A negative index marks a key that is no field name; it is skipped, so extra keys never
        // fail decoding.
        const int index = history_json::fieldIndex<Record>(key);
        if (index >= 0) {
            history_json::assign(values[static_cast<std::size_t>(index)], value);
        }
    }
    // Slots of keys absent from the object stay unassigned when build receives them.
    return history_json::build<Record>(values);
}

}  // namespace

json encode(const NetworkTotal& record) { return encodeRecord(record); }
json encode(const UsageDeltaSample& record) { return encodeRecord(record); }
json encode(const UsageBucket& record) { return encodeRecord(record); }
json encode(const SpeedBucket& record) { return encodeRecord(record); }
json encode(const AdaptiveSpeedScale& record) { return encodeRecord(record); }

template <>
NetworkTotal decode<NetworkTotal>(const json& object) {
    return decodeRecord<NetworkTotal>(object);
}
template <>
UsageDeltaSample decode<UsageDeltaSample>(const json& object) {
    return decodeRecord<UsageDeltaSample>(object);
}
template <>
UsageBucket decode<UsageBucket>(const json& object) {
    return decodeRecord<UsageBucket>(object);
}
template <>
SpeedBucket decode<SpeedBucket>(const json& object) {
    return decodeRecord<SpeedBucket>(object);
}
template <>
AdaptiveSpeedScale decode<AdaptiveSpeedScale>(const json& object) {
    return decodeRecord<AdaptiveSpeedScale>(object);
}

}  // namespace zembo

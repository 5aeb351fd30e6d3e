#pragma once

// The JSON coding shared by the history records and the history file. The
// file can hold years of buckets, so it is written as a stream of text and
// read through the parser's event interface straight into the records,
// without building a document tree in between; both ends follow the same
// field rules as the per-record encode() and decode().

#include "telemetry/history/store_records.h"

#include <QString>
#include <array>
#include <nlohmann/json.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zembo::history_json {

// Compact JSON text, written in one pass: kept whole, or handed on in
// pieces so that a long text never sits in memory at once.
class JsonWriter {
public:
    using Sink = std::function<void(std::string_view)>;

    explicit JsonWriter(std::size_t reserve = 0) { out_.reserve(reserve); }
    // Hands the text to sink in pieces of about pieceBytes, each ending with an object.
    JsonWriter(Sink sink, std::size_t pieceBytes) : sink_(std::move(sink)), pieceBytes_(pieceBytes) {
        out_.reserve(pieceBytes + pieceBytes / 4);
    }

    void beginObject() { separate(); out_.push_back('{'); first_ = true; }
    void endObject() {
        out_.push_back('}');
        first_ = false;
        if (sink_ && out_.size() >= pieceBytes_) {
            flush();
        }
    }
    // Hands what is not yet handed on to the sink.
    void flush() {
        if (sink_ && !out_.empty()) {
            sink_(out_);
            out_.clear();
        }
    }
    void beginArray() { separate(); out_.push_back('['); first_ = true; }
    void endArray() { out_.push_back(']'); first_ = false; }
    void key(const char* name) { key(std::string_view(name)); }
    void key(std::string_view name);
    void key(const QString& name);

    void value(std::string_view text);
    void value(const QString& text);
    void value(bool flag);
    void value(std::uint64_t number);
    void value(std::int64_t number);
    // Throws RecordCodingError for a value that is not finite.
    void value(double number, const char* field);

    std::string& text() { return out_; }

private:
    void separate();
    void appendEscaped(std::string_view utf8);
    void appendEscaped(const QString& text);

    std::string out_;
    Sink sink_;
    std::size_t pieceBytes_ = 0;
    bool first_ = true;
    bool afterKey_ = false;
};

void write(JsonWriter& writer, const NetworkTotal& record);
void write(JsonWriter& writer, const UsageDeltaSample& record);
void write(JsonWriter& writer, const UsageBucket& record);
void write(JsonWriter& writer, const SpeedBucket& record);
void write(JsonWriter& writer, const AdaptiveSpeedScale& record);

// One scalar JSON value as read, or a marker for an object or array.
struct FieldValue {
    enum class Kind : std::uint8_t { absent, null, boolean, unsignedInteger, signedInteger, floating, string, composite };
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
// labels and network keys recur in thousands of records, and a bucket's
// window key usually equals its key in the map.
class TextCache {
public:
    // The key of the record being read in its map (empty for none).
    void setRecordKey(const std::string& utf8, const QString& text);
    QString text(const std::string& utf8);

private:
    std::string recordKeyUtf8_;
    QString recordKey_;
    std::string lastUtf8_;
    QString last_;
    std::vector<std::pair<std::string, QString>> labels_;
};

// The position of a field name, or -1 for a key that is no field (ignored).
template <typename Record>
int fieldIndex(std::string_view key);

// Builds the record from its fields; throws RecordCodingError as decode() does.
template <typename Record>
Record build(const FieldValues& values, TextCache* cache = nullptr);

// Reads one JSON text, handing every value to the handler in document
// order, as nlohmann::json::sax_parse does. Throws RecordCodingError for
// text that is not one well-formed JSON value (a number too large for a
// double included).
void parseJson(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax);

// Reads one JSON value into a field slot (composite values only as a marker).
void assign(FieldValue& slot, const nlohmann::json& value);

}  // namespace zembo::history_json

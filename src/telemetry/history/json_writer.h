#pragma once

// The streaming half of the history file's JSON: compact text written in one
// pass, with no document tree in between.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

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

}  // namespace zembo::history_json

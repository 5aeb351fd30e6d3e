#pragma once

// The streaming half of the history file's JSON: compact text written in one
// pass, with no document tree in between.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace zembo::history_json {

// Memory for a writer's text that outlives the writer. A text written again
// and again (the history, every minute or so while traffic flows) finds its
// memory in place instead of having fresh pages mapped and faulted in each
// time.
struct JsonWriterMemory {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};

// Compact JSON text, written in one pass: kept whole, or handed on in
// pieces so that a long text never sits in memory at once. Years of history
// go through here at every save, so values are written straight into one
// growing buffer with no temporary text per value.
class JsonWriter {
public:
    using Sink = std::function<void(std::string_view)>;

    explicit JsonWriter(std::size_t reserve = 0) { grow(reserve); }
    // Hands the text to sink in pieces of about pieceBytes, each ending with
    // an object. With memory, the text is written in the memory's bytes and
    // leaves them there, grown as needed, when the writer goes.
    JsonWriter(Sink sink, std::size_t pieceBytes, JsonWriterMemory* memory = nullptr)
        : sink_(std::move(sink)), pieceBytes_(pieceBytes), memory_(memory) {
        if (memory_) {
            buffer_ = std::move(memory_->bytes);
            capacity_ = buffer_ ? memory_->capacity : 0;
        }
        grow(pieceBytes + pieceBytes / 4);
    }
    ~JsonWriter() {
        if (memory_) {
            memory_->bytes = std::move(buffer_);
            memory_->capacity = capacity_;
        }
    }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject() { open('{'); }
    void endObject() {
        close('}');
        if (sink_ && size_ >= pieceBytes_) {
            flush();
        }
    }
    // Hands what is not yet handed on to the sink.
    void flush() {
        if (sink_ && size_ != 0) {
            sink_(text());
            size_ = 0;
        }
    }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // A member name of printable ASCII with nothing to escape (the field
    // names), written as it is.
    void key(const char* name) { key(std::string_view(name)); }
    void key(std::string_view name) {
        char* p = room(name.size() + 4);
        p = comma(p);
        *p++ = '"';
        std::memcpy(p, name.data(), name.size());
        p += name.size();
        *p++ = '"';
        *p++ = ':';
        end(p);
        needComma_ = false;
    }
    // A member name of any text, escaped.
    void key(const QString& name);

    void value(std::string_view text);
    void value(const QString& text);
    void value(bool flag);
    void value(std::uint64_t number);
    void value(std::int64_t number);
    // Throws RecordCodingError for a value that is not finite.
    void value(double number, const char* field);

    // What is written and not yet handed on.
    std::string_view text() const { return {buffer_.get(), size_}; }

private:
    void open(char bracket) {
        char* p = comma(room(2));
        *p++ = bracket;
        end(p);
        needComma_ = false;
    }
    void close(char bracket) {
        char* p = room(1);
        *p++ = bracket;
        end(p);
        needComma_ = true;
    }
    // Space for n more bytes at the end; returns where they go.
    char* room(std::size_t n) {
        if (capacity_ - size_ < n) {
            grow(size_ + n);
        }
        return buffer_.get() + size_;
    }
    void end(char* p) { size_ = static_cast<std::size_t>(p - buffer_.get()); }
    char* comma(char* p) const {
        if (needComma_) {
            *p++ = ',';
        }
        return p;
    }
    void grow(std::size_t atLeast);
    void appendEscaped(std::string_view utf8);
    void appendEscaped(const QString& text);

    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    Sink sink_;
    std::size_t pieceBytes_ = 0;
    JsonWriterMemory* memory_ = nullptr;
    // A value written before this one at the same level needs a separator.
    bool needComma_ = false;
};

}  // namespace zembo::history_json

#include "telemetry/history/json_writer.h"

#include "telemetry/history/store_records.h"

#include <QByteArray>
#include <charconv>
#include <cmath>

namespace zembo::history_json {
namespace {

[[noreturn]] void fail(const char* field, const char* problem) {
    throw RecordCodingError(std::string(field) + ": " + problem);
}

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_) {
        out_.push_back(',');
    }
    first_ = false;
}

void JsonWriter::appendEscaped(std::string_view utf8) {
    out_.push_back('"');
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        out_.append(utf8.data() + run, i - run);
        run = i + 1;
        switch (byte) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
                out_.append(escape, sizeof escape);
            }
        }
    }
    out_.append(utf8.data() + run, utf8.size() - run);
    out_.push_back('"');
}

void JsonWriter::appendEscaped(const QString& text) {
    // Most texts (window keys, labels) are printable ASCII that needs no
    // escape: write those straight into the buffer; anything else goes
    // through UTF-8 and the full escaping.
    const std::size_t start = out_.size();
    out_.resize(start + static_cast<std::size_t>(text.size()) + 2);
    char* p = out_.data() + start;
    *p++ = '"';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c >= 0x80 || c == u'"' || c == u'\\') {
            out_.resize(start);
            const QByteArray bytes = text.toUtf8();
            appendEscaped(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            return;
        }
        *p++ = static_cast<char>(c);
    }
    *p = '"';
}

void JsonWriter::key(std::string_view name) {
    separate();
    appendEscaped(name);
    out_.push_back(':');
    afterKey_ = true;
}

void JsonWriter::key(const QString& name) {
    separate();
    appendEscaped(name);
    out_.push_back(':');
    afterKey_ = true;
}

void JsonWriter::value(std::string_view text) {
    separate();
    appendEscaped(text);
}

void JsonWriter::value(const QString& text) {
    separate();
    appendEscaped(text);
}

void JsonWriter::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
}

void JsonWriter::value(std::uint64_t number) {
    separate();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, result.ptr);
}

void JsonWriter::value(std::int64_t number) {
    separate();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, result.ptr);
}

void JsonWriter::value(double number, const char* field) {
    if (!std::isfinite(number)) {
        fail(field, "not a finite number");
    }
    separate();
    // The shortest text that reads back as the same double; a whole number
    // keeps a ".0" so the text says it is a floating-point value.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out_.append(text);
    if (text.find_first_of(".e") == std::string_view::npos) {
        out_ += ".0";
    }
}

}  // namespace zembo::history_json

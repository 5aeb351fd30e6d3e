#include "telemetry/history/history_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace zembo::history_json {
namespace {

using Kind = FieldValue::Kind;

[[noreturn]] void fail(const char* field, const char* problem) {
    throw RecordCodingError(std::string(field) + ": " + problem);
}

constexpr char kHex[] = "0123456789abcdef";

// 2^64 and 2^63 as doubles (both exact).
constexpr double kTwoPow64 = 18446744073709551616.0;
constexpr double kTwoPow63 = 9223372036854775808.0;

const FieldValue& required(const FieldValues& values, int index, const char* field) {
    const FieldValue& value = values[static_cast<std::size_t>(index)];
    if (value.kind == Kind::absent || value.kind == Kind::null) {
        fail(field, "missing");
    }
    return value;
}

// Missing or null reads as absent.
const FieldValue* optional(const FieldValues& values, int index) {
    const FieldValue& value = values[static_cast<std::size_t>(index)];
    return value.kind == Kind::absent || value.kind == Kind::null ? nullptr : &value;
}

QString readText(const FieldValue& value, const char* field, TextCache* cache) {
    if (value.kind != Kind::string) {
        fail(field, "not a string");
    }
    if (cache) {
        return cache->text(value.string);
    }
    return QString::fromUtf8(value.string.data(), static_cast<qsizetype>(value.string.size()));
}

bool readBool(const FieldValue& value, const char* field) {
    if (value.kind != Kind::boolean) {
        fail(field, "not a Boolean");
    }
    return value.boolean;
}

double readDouble(const FieldValue& value, const char* field) {
    switch (value.kind) {
        case Kind::unsignedInteger: return static_cast<double>(value.unsignedInteger);
        case Kind::signedInteger: return static_cast<double>(value.signedInteger);
        case Kind::floating: return value.floating;
        default: fail(field, "not a number");
    }
}

std::uint64_t readUInt64(const FieldValue& value, const char* field) {
    switch (value.kind) {
        case Kind::unsignedInteger: return value.unsignedInteger;
        case Kind::signedInteger:
            if (value.signedInteger < 0) {
                fail(field, "negative");
            }
            return static_cast<std::uint64_t>(value.signedInteger);
        case Kind::floating: {
            // A whole number written with a fraction or exponent ("5.0", "5e3")
            // is that integer; a fraction, a negative value or one beyond the
            // range (integers past 2^64 - 1 are read as floating) is not.
            const double v = value.floating;
            if (!(v >= 0.0 && v < kTwoPow64) || std::floor(v) != v) {
                fail(field, "not an unsigned 64-bit integer");
            }
            return static_cast<std::uint64_t>(v);
        }
        default: fail(field, "not a number");
    }
}

std::int64_t readInt64(const FieldValue& value, const char* field) {
    switch (value.kind) {
        case Kind::unsignedInteger:
            if (value.unsignedInteger > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                fail(field, "too large");
            }
            return static_cast<std::int64_t>(value.unsignedInteger);
        case Kind::signedInteger: return value.signedInteger;
        case Kind::floating: {
            const double v = value.floating;
            if (!(v >= -kTwoPow63 && v < kTwoPow63) || std::floor(v) != v) {
                fail(field, "not a signed 64-bit integer");
            }
            return static_cast<std::int64_t>(v);
        }
        default: fail(field, "not a number");
    }
}

Date readDate(const FieldValue& value, const char* field) {
    const Date date(readDouble(value, field));
    if (!date.isWithinCalendarRange()) {
        fail(field, "outside the calendar's range");
    }
    return date;
}

template <std::size_t N>
int indexIn(const std::array<std::string_view, N>& names, std::string_view key) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

constexpr std::array<std::string_view, 6> kTotalFields = {"identityKey",      "displayName",   "providerName",
                                                          "isPersonalHotspot", "receivedBytes", "sentBytes"};
constexpr std::array<std::string_view, 4> kDeltaFields = {"date", "networkKey", "receivedBytes", "sentBytes"};
constexpr std::array<std::string_view, 5> kUsageFields = {"label", "receivedBytes", "sentBytes", "markerDate",
                                                          "windowKey"};
constexpr std::array<std::string_view, 10> kSpeedFields = {
    "label",          "downloadTotal",    "uploadTotal", "count",    "peakDownload", "lowestDownload",
    "peakMarkerDate", "lowestMarkerDate", "markerDate",  "windowKey"};
constexpr std::array<std::string_view, 2> kScaleFields = {"observedPeakMbps", "ceilingMbps"};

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

void write(JsonWriter& w, const NetworkTotal& record) {
    w.beginObject();
    w.key("identityKey");
    w.value(record.identityKey);
    w.key("displayName");
    w.value(record.displayName);
    w.key("providerName");
    w.value(record.providerName);
    w.key("isPersonalHotspot");
    w.value(record.isPersonalHotspot);
    w.key("receivedBytes");
    w.value(record.receivedBytes);
    w.key("sentBytes");
    w.value(record.sentBytes);
    w.endObject();
}

void write(JsonWriter& w, const UsageDeltaSample& record) {
    w.beginObject();
    w.key("date");
    w.value(record.date.secondsSinceReferenceDate, "date");
    if (record.networkKey) {
        w.key("networkKey");
        w.value(*record.networkKey);
    }
    w.key("receivedBytes");
    w.value(record.receivedBytes);
    w.key("sentBytes");
    w.value(record.sentBytes);
    w.endObject();
}

void write(JsonWriter& w, const UsageBucket& record) {
    w.beginObject();
    w.key("label");
    w.value(record.label);
    w.key("receivedBytes");
    w.value(record.receivedBytes);
    w.key("sentBytes");
    w.value(record.sentBytes);
    w.key("markerDate");
    w.value(record.markerDate.secondsSinceReferenceDate, "markerDate");
    if (record.windowKey) {
        w.key("windowKey");
        w.value(*record.windowKey);
    }
    w.endObject();
}

void write(JsonWriter& w, const SpeedBucket& record) {
    w.beginObject();
    w.key("label");
    w.value(record.label);
    w.key("downloadTotal");
    w.value(record.downloadTotal, "downloadTotal");
    w.key("uploadTotal");
    w.value(record.uploadTotal, "uploadTotal");
    w.key("count");
    w.value(record.count);
    w.key("peakDownload");
    w.value(record.peakDownload, "peakDownload");
    if (record.lowestDownload) {
        w.key("lowestDownload");
        w.value(*record.lowestDownload, "lowestDownload");
    }
    w.key("peakMarkerDate");
    w.value(record.peakMarkerDate.secondsSinceReferenceDate, "peakMarkerDate");
    w.key("lowestMarkerDate");
    w.value(record.lowestMarkerDate.secondsSinceReferenceDate, "lowestMarkerDate");
    if (record.markerDate) {
        w.key("markerDate");
        w.value(record.markerDate->secondsSinceReferenceDate, "markerDate");
    }
    if (record.windowKey) {
        w.key("windowKey");
        w.value(*record.windowKey);
    }
    w.endObject();
}

void write(JsonWriter& w, const AdaptiveSpeedScale& record) {
    w.beginObject();
    w.key("observedPeakMbps");
    w.value(record.observedPeakMbps, "observedPeakMbps");
    w.key("ceilingMbps");
    w.value(record.ceilingMbps, "ceilingMbps");
    w.endObject();
}

template <>
int fieldIndex<NetworkTotal>(std::string_view key) { return indexIn(kTotalFields, key); }
template <>
int fieldIndex<UsageDeltaSample>(std::string_view key) { return indexIn(kDeltaFields, key); }
template <>
int fieldIndex<UsageBucket>(std::string_view key) { return indexIn(kUsageFields, key); }
template <>
int fieldIndex<SpeedBucket>(std::string_view key) { return indexIn(kSpeedFields, key); }
template <>
int fieldIndex<AdaptiveSpeedScale>(std::string_view key) { return indexIn(kScaleFields, key); }

template <>
NetworkTotal build<NetworkTotal>(const FieldValues& v, [[maybe_unused]] TextCache* cache) {
    NetworkTotal record;
    record.identityKey = readText(required(v, 0, "identityKey"), "identityKey", cache);
    record.displayName = readText(required(v, 1, "displayName"), "displayName", cache);
    record.providerName = readText(required(v, 2, "providerName"), "providerName", cache);
    record.isPersonalHotspot = readBool(required(v, 3, "isPersonalHotspot"), "isPersonalHotspot");
    record.receivedBytes = readUInt64(required(v, 4, "receivedBytes"), "receivedBytes");
    record.sentBytes = readUInt64(required(v, 5, "sentBytes"), "sentBytes");
    return record;
}

template <>
UsageDeltaSample build<UsageDeltaSample>(const FieldValues& v, [[maybe_unused]] TextCache* cache) {
    UsageDeltaSample record;
    record.date = readDate(required(v, 0, "date"), "date");
    if (const FieldValue* key = optional(v, 1)) {
        record.networkKey = readText(*key, "networkKey", cache);
    }
    record.receivedBytes = readUInt64(required(v, 2, "receivedBytes"), "receivedBytes");
    record.sentBytes = readUInt64(required(v, 3, "sentBytes"), "sentBytes");
    return record;
}

template <>
UsageBucket build<UsageBucket>(const FieldValues& v, [[maybe_unused]] TextCache* cache) {
    UsageBucket record;
    record.label = readText(required(v, 0, "label"), "label", cache);
    record.receivedBytes = readUInt64(required(v, 1, "receivedBytes"), "receivedBytes");
    record.sentBytes = readUInt64(required(v, 2, "sentBytes"), "sentBytes");
    record.markerDate = readDate(required(v, 3, "markerDate"), "markerDate");
    if (const FieldValue* key = optional(v, 4)) {
        record.windowKey = readText(*key, "windowKey", cache);
    }
    return record;
}

template <>
SpeedBucket build<SpeedBucket>(const FieldValues& v, [[maybe_unused]] TextCache* cache) {
    SpeedBucket record;
    record.label = readText(required(v, 0, "label"), "label", cache);
    record.downloadTotal = readDouble(required(v, 1, "downloadTotal"), "downloadTotal");
    record.uploadTotal = readDouble(required(v, 2, "uploadTotal"), "uploadTotal");
    record.count = readInt64(required(v, 3, "count"), "count");
    record.peakDownload = readDouble(required(v, 4, "peakDownload"), "peakDownload");
    if (const FieldValue* lowest = optional(v, 5)) {
        record.lowestDownload = readDouble(*lowest, "lowestDownload");
    }
    record.peakMarkerDate = readDate(required(v, 6, "peakMarkerDate"), "peakMarkerDate");
    record.lowestMarkerDate = readDate(required(v, 7, "lowestMarkerDate"), "lowestMarkerDate");
    if (const FieldValue* marker = optional(v, 8)) {
        record.markerDate = readDate(*marker, "markerDate");
    }
    if (const FieldValue* key = optional(v, 9)) {
        record.windowKey = readText(*key, "windowKey", cache);
    }
    return record;
}

template <>
AdaptiveSpeedScale build<AdaptiveSpeedScale>(const FieldValues& v, [[maybe_unused]] TextCache* cache) {
    AdaptiveSpeedScale record;
    record.observedPeakMbps = readDouble(required(v, 0, "observedPeakMbps"), "observedPeakMbps");
    record.ceilingMbps = readDouble(required(v, 1, "ceilingMbps"), "ceilingMbps");
    return record;
}

void TextCache::setRecordKey(const std::string& utf8, const QString& text) {
    recordKeyUtf8_.assign(utf8);
    recordKey_ = text;
}

QString TextCache::text(const std::string& utf8) {
    if (!recordKeyUtf8_.empty() && utf8 == recordKeyUtf8_) {
        return recordKey_;
    }
    if (utf8 == lastUtf8_ && !lastUtf8_.empty()) {
        return last_;
    }
    // Slot labels are short and few.
    constexpr std::size_t kLabelLength = 8;
    constexpr std::size_t kMaximumLabels = 64;
    const bool isShort = utf8.size() <= kLabelLength;
    if (isShort) {
        for (const auto& [bytes, text] : labels_) {
            if (bytes == utf8) {
                return text;
            }
        }
    }
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (isShort && labels_.size() < kMaximumLabels) {
        labels_.emplace_back(utf8, text);
    } else if (!isShort) {
        lastUtf8_ = utf8;
        last_ = text;
    }
    return text;
}

void assign(FieldValue& slot, const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::null: slot.kind = Kind::null; break;
        case Type::boolean:
            slot.kind = Kind::boolean;
            slot.boolean = value.get<bool>();
            break;
        case Type::number_unsigned:
            slot.kind = Kind::unsignedInteger;
            slot.unsignedInteger = value.get<std::uint64_t>();
            break;
        case Type::number_integer:
            slot.kind = Kind::signedInteger;
            slot.signedInteger = value.get<std::int64_t>();
            break;
        case Type::number_float:
            slot.kind = Kind::floating;
            slot.floating = value.get<double>();
            break;
        case Type::string:
            slot.kind = Kind::string;
            slot.string = value.get_ref<const std::string&>();
            break;
        default: slot.kind = Kind::composite; break;
    }
}

}  // namespace zembo::history_json

namespace zembo::history_json {
namespace {

// A strict JSON reader (RFC 8259) that hands its events to a SAX handler
// exactly as the library's own parser does, but without the library
// lexer's per-character bookkeeping, which dominates reading a history of
// several years. Integers are read exactly (64-bit unsigned, or signed when
// negative, else floating); texts are checked to be well-formed UTF-8.
class Reader {
public:
    Reader(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

    void run() {
        enum class Expect { value, valueOrEnd, key, keyOrEnd, afterValue };
        Expect expect = Expect::value;
        std::vector<char> open;  // '{' or '[' of each open container
        for (;;) {
            skipWhiteSpace();
            if (expect == Expect::afterValue) {
                if (open.empty()) {
                    if (p_ != end_) {
                        error("text after the value");
                    }
                    return;
                }
                const char c = next();
                if (c == ',') {
                    expect = open.back() == '{' ? Expect::key : Expect::value;
                } else if (c == '}' && open.back() == '{') {
                    open.pop_back();
                    accept(sax_.end_object());
                } else if (c == ']' && open.back() == '[') {
                    open.pop_back();
                    accept(sax_.end_array());
                } else {
                    error("expected ',' or the end of a container");
                }
                continue;
            }
            if (expect == Expect::key || expect == Expect::keyOrEnd) {
                if (expect == Expect::keyOrEnd && peek() == '}') {
                    ++p_;
                    open.pop_back();
                    accept(sax_.end_object());
                    expect = Expect::afterValue;
                    continue;
                }
                if (next() != '"') {
                    error("expected a key");
                }
                readString();
                accept(sax_.key(buffer_));
                skipWhiteSpace();
                if (next() != ':') {
                    error("expected ':'");
                }
                expect = Expect::value;
                continue;
            }
            // A value, or the end of an empty array.
            const char c = peek();
            if (expect == Expect::valueOrEnd && c == ']') {
                ++p_;
                open.pop_back();
                accept(sax_.end_array());
                expect = Expect::afterValue;
                continue;
            }
            expect = Expect::afterValue;
            switch (c) {
                case '{':
                    ++p_;
                    open.push_back('{');
                    accept(sax_.start_object(static_cast<std::size_t>(-1)));
                    expect = Expect::keyOrEnd;
                    break;
                case '[':
                    ++p_;
                    open.push_back('[');
                    accept(sax_.start_array(static_cast<std::size_t>(-1)));
                    expect = Expect::valueOrEnd;
                    break;
                case '"':
                    ++p_;
                    readString();
                    accept(sax_.string(buffer_));
                    break;
                case 't': literal("true"); accept(sax_.boolean(true)); break;
                case 'f': literal("false"); accept(sax_.boolean(false)); break;
                case 'n': literal("null"); accept(sax_.null()); break;
                default: readNumber(); break;
            }
        }
    }

private:
    [[noreturn]] void error(const char* problem) const {
        throw RecordCodingError("not JSON at byte " + std::to_string(p_ - begin_) + ": " + problem);
    }

    // A handler may stop the reading by answering false.
    void accept(bool carryOn) const {
        if (!carryOn) {
            error("stopped by the reader");
        }
    }

    void skipWhiteSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
            ++p_;
        }
    }
    char peek() const {
        if (p_ == end_) {
            error("unexpected end");
        }
        return *p_;
    }
    char next() {
        const char c = peek();
        ++p_;
        return c;
    }
    unsigned char nextByte() { return static_cast<unsigned char>(next()); }

    void literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) {
            error("invalid literal");
        }
        p_ += word.size();
    }

    unsigned hexQuad() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = next();
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                error("invalid \\u escape");
            }
        }
        return value;
    }

    void appendCodePoint(unsigned cp) {
        if (cp < 0x80) {
            buffer_.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            buffer_.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            buffer_.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            buffer_.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // One UTF-8 sequence whose first byte (0x80 or above) was just read.
    void copyUtf8Sequence(unsigned char lead) {
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        int continuation = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        } else {
            error("ill-formed UTF-8");
        }
        buffer_.push_back(static_cast<char>(lead));
        for (int i = 0; i < continuation; ++i) {
            const unsigned char byte = nextByte();
            if (byte < low || byte > high) {
                error("ill-formed UTF-8");
            }
            buffer_.push_back(static_cast<char>(byte));
            low = 0x80;
            high = 0xBF;
        }
    }

    // The text of a string whose opening quote was just read, unescaped.
    void readString() {
        buffer_.clear();
        for (;;) {
            const char* run = p_;
            while (p_ != end_) {
                const auto byte = static_cast<unsigned char>(*p_);
                if (byte == '"' || byte == '\\' || byte < 0x20 || byte >= 0x80) {
                    break;
                }
                ++p_;
            }
            buffer_.append(run, static_cast<std::size_t>(p_ - run));
            const unsigned char byte = nextByte();
            if (byte == '"') {
                return;
            }
            if (byte < 0x20) {
                error("control character in a string");
            }
            if (byte >= 0x80) {
                copyUtf8Sequence(byte);
                continue;
            }
            switch (next()) {  // an escape
                case '"': buffer_.push_back('"'); break;
                case '\\': buffer_.push_back('\\'); break;
                case '/': buffer_.push_back('/'); break;
                case 'b': buffer_.push_back('\b'); break;
                case 'f': buffer_.push_back('\f'); break;
                case 'n': buffer_.push_back('\n'); break;
                case 'r': buffer_.push_back('\r'); break;
                case 't': buffer_.push_back('\t'); break;
                case 'u': {
                    unsigned cp = hexQuad();
                    if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        error("unpaired surrogate");
                    }
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (next() != '\\' || next() != 'u') {
                            error("unpaired surrogate");
                        }
                        const unsigned low = hexQuad();
                        if (low < 0xDC00 || low > 0xDFFF) {
                            error("unpaired surrogate");
                        }
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendCodePoint(cp);
                    break;
                }
                default: error("invalid escape");
            }
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void readNumber() {
        const char* start = p_;
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) {
            ++p_;
        }
        if (p_ == end_ || !isDigit(*p_)) {
            error("invalid value");
        }
        // Integer part: 0, or digits without a leading zero.
        const char* integerStart = p_;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && isDigit(*p_)) {
                ++p_;
            }
        }
        const bool integerIsZero = *integerStart == '0';
        const long integerDigits = p_ - integerStart;
        bool isInteger = true;
        long fractionLeadingZeros = 0;
        if (p_ != end_ && *p_ == '.') {
            isInteger = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) {
                error("invalid number");
            }
            bool seenNonZero = false;
            while (p_ != end_ && isDigit(*p_)) {
                if (*p_ != '0') {
                    seenNonZero = true;
                } else if (!seenNonZero) {
                    ++fractionLeadingZeros;
                }
                ++p_;
            }
        }
        long exponent = 0;
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            isInteger = false;
            ++p_;
            bool negativeExponent = false;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) {
                negativeExponent = *p_ == '-';
                ++p_;
            }
            if (p_ == end_ || !isDigit(*p_)) {
                error("invalid number");
            }
            while (p_ != end_ && isDigit(*p_)) {
                exponent = std::min(exponent * 10 + (*p_ - '0'), 1000000L);
                ++p_;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
        }
        if (isInteger) {
            if (negative) {
                std::int64_t value = 0;
                if (std::from_chars(start, p_, value).ec == std::errc()) {
                    accept(sax_.number_integer(value));
                    return;
                }
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(start, p_, value).ec == std::errc()) {
                    accept(sax_.number_unsigned(value));
                    return;
                }
            }
            // Beyond 64 bits: read as floating, like the library does.
        }
        const char* digits = negative ? start + 1 : start;
        double value = 0.0;
        const auto result = std::from_chars(digits, p_, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Too small to represent reads as zero; too large is an error.
            const long magnitude = (integerIsZero ? -fractionLeadingZeros : integerDigits) + exponent;
            if (magnitude > 0) {
                error("number out of range");
            }
            value = 0.0;
        } else if (result.ec != std::errc() || result.ptr != p_) {
            error("invalid number");
        }
        const std::string text(start, p_);
        accept(sax_.number_float(negative ? -value : value, numberText_));
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    nlohmann::json_sax<nlohmann::json>& sax_;
    std::string buffer_;
    std::string numberText_;
};

}  // namespace

void parseJson(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax) { Reader(text, sax).run(); }

}  // namespace zembo::history_json

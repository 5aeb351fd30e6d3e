#include "telemetry/history/history_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace zembo::history_json {
namespace {

using Kind = FieldValue::Kind;

[[noreturn]] void fail(const char* field, const char* problem) {
    throw RecordCodingError(std::string(field) + ": " + problem);
}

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
    if (!isShort) {
        if (const QString* window = sharedWindow(utf8)) {
            return *window;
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

namespace {

// A fixed seed: Qt hashes with a seed by its faster routine.
std::uint32_t windowHash(const std::string& utf8) {
    return static_cast<std::uint32_t>(qHashBits(utf8.data(), utf8.size(), 0x9e3779b9U));
}

// Whether text spells utf8; ASCII, as keys are, is compared unit by unit.
bool spells(const QString& text, const std::string& utf8) {
    const QChar* units = text.constData();
    const auto size = static_cast<std::size_t>(text.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x80) {
            return QtPrivate::compareStrings(QStringView(text), QUtf8StringView(utf8.data(), static_cast<qsizetype>(utf8.size()))) == 0;
        }
        if (i >= size || units[i].unicode() != byte) {
            return false;
        }
    }
    return size == utf8.size();
}

// Where a search for hash starts, and the next place to look.
std::size_t firstSlot(std::uint32_t hash, std::size_t size) { return hash & (size - 1); }
std::size_t nextSlot(std::size_t slot, std::size_t size) { return (slot + 1) & (size - 1); }

std::uint64_t slotValue(std::uint32_t hash, std::size_t position) {
    return (std::uint64_t{hash} << 32) | static_cast<std::uint32_t>(position + 1);
}

}  // namespace

const QString* TextCache::sharedWindow(const std::string& utf8) const {
    if (windowSlots_.empty()) {
        return nullptr;
    }
    const std::uint32_t hash = windowHash(utf8);
    for (std::size_t slot = firstSlot(hash, windowSlots_.size()); windowSlots_[slot] != 0;
         slot = nextSlot(slot, windowSlots_.size())) {
        const std::uint64_t value = windowSlots_[slot];
        if (static_cast<std::uint32_t>(value >> 32) != hash) {
            continue;
        }
        const QString& window = windows_[static_cast<std::uint32_t>(value) - 1];
        if (spells(window, utf8)) {
            return &window;
        }
    }
    return nullptr;
}

QString TextCache::windowKey(const std::string& utf8) {
    if (const QString* window = sharedWindow(utf8)) {
        return *window;
    }
    // At most half full, so a search soon meets an empty slot.
    if ((windows_.size() + 1) * 2 > windowSlots_.size()) {
        std::vector<std::uint64_t> grown(std::max<std::size_t>(1024, windowSlots_.size() * 2), 0);
        for (const std::uint64_t value : windowSlots_) {
            if (value != 0) {
                std::size_t slot = firstSlot(static_cast<std::uint32_t>(value >> 32), grown.size());
                while (grown[slot] != 0) {
                    slot = nextSlot(slot, grown.size());
                }
                grown[slot] = value;
            }
        }
        windowSlots_.swap(grown);
    }
    const std::uint32_t hash = windowHash(utf8);
    std::size_t slot = firstSlot(hash, windowSlots_.size());
    while (windowSlots_[slot] != 0) {
        slot = nextSlot(slot, windowSlots_.size());
    }
    windowSlots_[slot] = slotValue(hash, windows_.size());
    windows_.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    return windows_.back();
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

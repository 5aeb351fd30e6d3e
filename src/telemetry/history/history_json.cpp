/*
 * Converts history records to and from JSON through one field table per record type. Writing walks
 * the table and emits each key in table order. Reading first maps each key to its slot with
 * fieldIndex and gathers the values into FieldValues with assign. build then converts each slot
 * according to the member's type, failing on a missing required field or a wrong kind. TextCache
 * works alongside the reader to reuse strings: record keys, short labels and long window texts,
 * the last of which are kept process-wide in KeptWindows under a lock the cache keeps holding once
 * taken.
 */
#include "telemetry/history/history_json.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <sys/mman.h>
#include <tuple>
#include <type_traits>

namespace zembo::history_json {
namespace {

using Kind = FieldValue::Kind;

// 2^64 and 2^63 as doubles (both exact).
constexpr double kTwoPow64 = 18446744073709551616.0;
constexpr double kTwoPow63 = 9223372036854775808.0;

// Absent and null are treated alike everywhere: an optional member keeps its default, and a
// required one fails as missing.
bool isPresent(const FieldValue& value) { return value.kind != Kind::absent && value.kind != Kind::null; }

// Missing or null fails a required field.
const FieldValue& required(const FieldValue& value, const char* field) {
    if (!isPresent(value)) {
        failField(field, "missing");
    }
    return value;
}

QString readText(const FieldValue& value, const char* field, TextCache* cache) {
    if (value.kind != Kind::string) {
        failField(field, "not a string");
    }
    // With a cache, repeated strings share one QString instead of being decoded again each time.
    if (cache) {
        return cache->text(value.string);
    }
    return QString::fromUtf8(value.string.data(), static_cast<qsizetype>(value.string.size()));
}

BucketLabel readLabel(const FieldValue& value, const char* field, TextCache* cache) {
    // A non-string value falls through to readText without the cache, which fails the field as
    // "not a string".
    if (cache && value.kind == Kind::string) {
        return cache->label(value.string);
    }
    return BucketLabel(readText(value, field, nullptr));
}

bool readBool(const FieldValue& value, const char* field) {
    if (value.kind != Kind::boolean) {
        failField(field, "not a Boolean");
    }
    return value.boolean;
}

double readDouble(const FieldValue& value, const char* field) {
    switch (value.kind) {
        // Integers above 2^53 round to the nearest representable double.
        case Kind::unsignedInteger: return static_cast<double>(value.unsignedInteger);
        case Kind::signedInteger: return static_cast<double>(value.signedInteger);
        case Kind::floating: return value.floating;
        default: failField(field, "not a number");
    }
}

std::uint64_t readUInt64(const FieldValue& value, const char* field) {
    switch (value.kind) {
        case Kind::unsignedInteger: return value.unsignedInteger;
        case Kind::signedInteger:
            // Example: -1 fails here instead of wrapping to 2^64 - 1.
            if (value.signedInteger < 0) {
                failField(field, "negative");
            }
            return static_cast<std::uint64_t>(value.signedInteger);
        case Kind::floating: {
            // A whole number written with a fraction or exponent ("5.0", "5e3")
            // is that integer; a fraction, a negative value or one beyond the
            // range (integers past 2^64 - 1 are read as floating) is not.
            const double v = value.floating;
            // The negated comparison also rejects NaN, because every comparison with NaN is false.
            // 2^64 itself is excluded because the cast could not hold it. Example: 5e3 passes as
            // 5000, while 2.5 fails the floor test.
            if (!(v >= 0.0 && v < kTwoPow64) || std::floor(v) != v) {
                failField(field, "not an unsigned 64-bit integer");
            }
            return static_cast<std::uint64_t>(v);
        }
        default: failField(field, "not a number");
    }
}

std::int64_t readInt64(const FieldValue& value, const char* field) {
    switch (value.kind) {
        case Kind::unsignedInteger:
            // nlohmann reads non-negative integers as unsigned, so values of 2^63 and above arrive
            // here and fail instead of turning negative.
            if (value.unsignedInteger > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                failField(field, "too large");
            }
            return static_cast<std::int64_t>(value.unsignedInteger);
        case Kind::signedInteger: return value.signedInteger;
        case Kind::floating: {
            const double v = value.floating;
            // -2^63 is exact and in range; 2^63 is not, so only the upper bound is strict.
            if (!(v >= -kTwoPow63 && v < kTwoPow63) || std::floor(v) != v) {
                failField(field, "not a signed 64-bit integer");
            }
            return static_cast<std::int64_t>(v);
        }
        default: failField(field, "not a number");
    }
}

Date readDate(const FieldValue& value, const char* field) {
    // A date is stored as plain seconds since the reference date, so any numeric form reads; the
    // range check rejects values the calendar cannot convert.
    const Date date(readDouble(value, field));
    if (!date.isWithinCalendarRange()) {
        failField(field, "outside the calendar's range");
    }
    return date;
}

// One field of a record: its name in the file and the member that holds
// it. The member's type says how the value is written and read; a member
// that is optional is left out when absent, and read as absent when its
// key is missing or null.
template <auto Member>
struct Field {
    static constexpr auto member = Member;
    const char* name;
};

// Each record's fields in the order they are written. A field's position
// in its list is also its slot in FieldValues while the record is read.
template <typename Record>
struct RecordFields;

template <>
struct RecordFields<NetworkTotal> {
    using R = NetworkTotal;
    // Reordering changes the key order written; readers find slots through fieldIndex from this
    // same list, so they follow the change.
    static constexpr auto kList = std::tuple{
        Field<&R::identityKey>{"identityKey"},     Field<&R::displayName>{"displayName"},
        Field<&R::providerName>{"providerName"},   Field<&R::isPersonalHotspot>{"isPersonalHotspot"},
        Field<&R::receivedBytes>{"receivedBytes"}, Field<&R::sentBytes>{"sentBytes"},
    };
};

template <>
struct RecordFields<UsageDeltaSample> {
    using R = UsageDeltaSample;
    static constexpr auto kList = std::tuple{
        Field<&R::date>{"date"},
        Field<&R::networkKey>{"networkKey"},
        Field<&R::receivedBytes>{"receivedBytes"},
        Field<&R::sentBytes>{"sentBytes"},
    };
};

template <>
struct RecordFields<UsageBucket> {
    using R = UsageBucket;
    static constexpr auto kList = std::tuple{
        Field<&R::label>{"label"},         Field<&R::receivedBytes>{"receivedBytes"},
        Field<&R::sentBytes>{"sentBytes"}, Field<&R::markerDate>{"markerDate"},
        Field<&R::windowKey>{"windowKey"},
    };
};

template <>
struct RecordFields<SpeedBucket> {
    using R = SpeedBucket;
    static constexpr auto kList = std::tuple{
        Field<&R::label>{"label"},
        Field<&R::downloadTotal>{"downloadTotal"},
        Field<&R::uploadTotal>{"uploadTotal"},
        Field<&R::count>{"count"},
        Field<&R::peakDownload>{"peakDownload"},
        Field<&R::lowestDownload>{"lowestDownload"},
        Field<&R::peakMarkerDate>{"peakMarkerDate"},
        Field<&R::lowestMarkerDate>{"lowestMarkerDate"},
        Field<&R::markerDate>{"markerDate"},
        Field<&R::windowKey>{"windowKey"},
    };
};

template <>
struct RecordFields<AdaptiveSpeedScale> {
    using R = AdaptiveSpeedScale;
    static constexpr auto kList = std::tuple{
        Field<&R::observedPeakMbps>{"observedPeakMbps"},
        Field<&R::ceilingMbps>{"ceilingMbps"},
    };
};

template <typename Record>
constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(RecordFields<Record>::kList)>;

// Ensures that build's values[position] never indexes past the end of FieldValues.
static_assert(std::max({kFieldCount<NetworkTotal>, kFieldCount<UsageDeltaSample>, kFieldCount<UsageBucket>,
                        kFieldCount<SpeedBucket>, kFieldCount<AdaptiveSpeedScale>}) <= std::tuple_size_v<FieldValues>,
              "a record has more fields than FieldValues holds");

// Calls visit(field, position) for each field of Record, in order. Both
// are constants, so a visit compiles to the code written out by hand.
template <typename Record, typename Visit>
void forEachField(Visit&& visit) {
    // An immediately invoked template lambda expands the index pack as a fold over the comma
    // operator, which visits fields left to right.
    [&visit]<std::size_t... I>(std::index_sequence<I...>) {
        (visit(std::get<I>(RecordFields<Record>::kList), std::integral_constant<std::size_t, I>{}), ...);
    }
    (std::make_index_sequence<kFieldCount<Record>>{});
}

// The names are gathered at compile time from the same table that fieldIndex searches.
template <typename Record>
constexpr auto kFieldNames =
    std::apply([](auto... field) { return std::array<std::string_view, sizeof...(field)>{field.name...}; },
               RecordFields<Record>::kList);

template <std::size_t N>
int indexIn(const std::array<std::string_view, N>& names, std::string_view key) {
    // A linear scan over at most ten names (SpeedBucket has the most); it returns -1 for a key the
    // record does not have.
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void writeValue(JsonWriter& w, const QString& text, const char*) { w.value(text); }
void writeValue(JsonWriter& w, const BucketLabel& label, const char*) { w.value(label.text()); }
void writeValue(JsonWriter& w, bool flag, const char*) { w.value(flag); }
void writeValue(JsonWriter& w, std::uint64_t number, const char*) { w.value(number); }
void writeValue(JsonWriter& w, std::int64_t number, const char*) { w.value(number); }
void writeValue(JsonWriter& w, double number, const char* field) { w.value(number, field); }
// A date is written as its seconds since the reference date, the same double that readDate reads
// back.
void writeValue(JsonWriter& w, Date date, const char* field) { w.value(date.secondsSinceReferenceDate, field); }

template <typename Value>
void writeField(JsonWriter& w, const char* name, const Value& value) {
    w.key(name);
    writeValue(w, value, name);
}

template <typename Value>
void writeField(JsonWriter& w, const char* name, const std::optional<Value>& value) {
    // An unset optional writes neither key nor value, so on reading the key is missing and the
    // member stays unset.
    if (value) {
        writeField(w, name, *value);
    }
}

// OptionalText needs its own overload because it does not match the std::optional template.
void writeField(JsonWriter& w, const char* name, const OptionalText& text) {
    if (text) {
        writeField(w, name, *text);
    }
}

template <typename Record>
void writeRecord(JsonWriter& w, const Record& record) {
    w.beginObject();
    // record.*field.member selects the member through its pointer-to-member, so a single lambda
    // serves every field.
    forEachField<Record>([&w, &record](auto field, auto) { writeField(w, field.name, record.*field.member); });
    w.endObject();
}

template <typename Value>
Value readValue(const FieldValue& value, const char* field, TextCache* cache) {
    // Chosen at compile time by the member's type; a member type with no branch stops the build at
    // the static_assert.
    if constexpr (std::is_same_v<Value, QString>) {
        return readText(value, field, cache);
    } else if constexpr (std::is_same_v<Value, BucketLabel>) {
        return readLabel(value, field, cache);
    } else if constexpr (std::is_same_v<Value, bool>) {
        return readBool(value, field);
    } else if constexpr (std::is_same_v<Value, std::uint64_t>) {
        return readUInt64(value, field);
    } else if constexpr (std::is_same_v<Value, std::int64_t>) {
        return readInt64(value, field);
    } else if constexpr (std::is_same_v<Value, double>) {
        return readDouble(value, field);
    } else {
        static_assert(std::is_same_v<Value, Date>, "no rule reads a field of this type");
        return readDate(value, field);
    }
}

// Inlined into each record's reader: called out of line, they would add a
// call per field to every record of years of history.
template <typename Value>
[[gnu::always_inline]] inline void readField(const FieldValue& value, const char* name, TextCache* cache,
                                             Value& member) {
    // required runs first, so a missing or null key fails as "missing" before any type check.
    member = readValue<Value>(required(value, name), name, cache);
}

template <typename Value>
[[gnu::always_inline]] inline void readField(const FieldValue& value, const char* name, TextCache* cache,
                                             std::optional<Value>& member) {
    // A present value of the wrong kind still fails; only an absent or null value leaves the
    // member untouched.
    if (isPresent(value)) {
        member = readValue<Value>(value, name, cache);
    }
}

[[gnu::always_inline]] inline void readField(const FieldValue& value, const char* name, TextCache* cache,
                                             OptionalText& member) {
    if (isPresent(value)) {
        member = readText(value, name, cache);
    }
}

}  // namespace

void write(JsonWriter& w, const NetworkTotal& record) { writeRecord(w, record); }
void write(JsonWriter& w, const UsageDeltaSample& record) { writeRecord(w, record); }
void write(JsonWriter& w, const UsageBucket& record) { writeRecord(w, record); }
void write(JsonWriter& w, const SpeedBucket& record) { writeRecord(w, record); }
void write(JsonWriter& w, const AdaptiveSpeedScale& record) { writeRecord(w, record); }

template <typename Record>
int fieldIndex(std::string_view key) {
    return indexIn(kFieldNames<Record>, key);
}

template <typename Record>
Record build(const FieldValues& values, TextCache* cache) {
    // The record starts default-constructed, so optional fields that are absent from the file keep
    // those defaults.
    Record record;
    forEachField<Record>([&values, cache, &record](auto field, auto position) {
        readField(values[position], field.name, cache, record.*field.member);
    });
    return record;
}

// The templates are defined only in this file, so these instantiations are what callers elsewhere
// link against.
template int fieldIndex<NetworkTotal>(std::string_view);
template int fieldIndex<UsageDeltaSample>(std::string_view);
template int fieldIndex<UsageBucket>(std::string_view);
template int fieldIndex<SpeedBucket>(std::string_view);
template int fieldIndex<AdaptiveSpeedScale>(std::string_view);

template NetworkTotal build<NetworkTotal>(const FieldValues&, TextCache*);
template UsageDeltaSample build<UsageDeltaSample>(const FieldValues&, TextCache*);
template UsageBucket build<UsageBucket>(const FieldValues&, TextCache*);
template SpeedBucket build<SpeedBucket>(const FieldValues&, TextCache*);
template AdaptiveSpeedScale build<AdaptiveSpeedScale>(const FieldValues&, TextCache*);

// Later calls to text() with exactly these bytes return this QString without decoding.
void TextCache::setRecordKey(const std::string& utf8, const QString& text) {
    recordKeyUtf8_.assign(utf8);
    recordKey_ = text;
}

QString TextCache::text(const std::string& utf8) {
    // Checks run cheapest first: the record key, the last long text, the short labels, and only
    // then the process-wide windows.
    if (!recordKeyUtf8_.empty() && utf8 == recordKeyUtf8_) {
        return recordKey_;
    }
    // last_ only ever holds a long text (see below), so this repeats the previous long lookup.
    if (utf8 == lastUtf8_ && !lastUtf8_.empty()) {
        return last_;
    }
    // Slot labels are short and few.
    constexpr std::size_t kLabelLength = 8;
    constexpr std::size_t kMaximumLabels = 64;
    // Texts of eight bytes or fewer count as labels: up to 64 are cached and scanned linearly, and
    // once the cache is full, further new short texts are decoded each time.
    const bool isShort = utf8.size() <= kLabelLength;
    if (isShort) {
        for (const auto& [bytes, text] : labels_) {
            if (bytes == utf8) {
                return text;
            }
        }
    }
    if (!isShort) {
        std::uint32_t hash = 0;
        // The hash written here is not needed further; keptWindow may take the kept-windows lock
        // for this cache.
        if (std::optional<QString> window = keptWindow(utf8, hash)) {
            return *std::move(window);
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

BucketLabel TextCache::label(const std::string& utf8) {
    constexpr std::size_t kShort = sizeof(std::uint64_t);
    constexpr std::size_t kMaximumLabels = 64;
    // Longer texts go through text() and are then interned by BucketLabel's own table.
    if (utf8.size() > kShort) {
        return BucketLabel(text(utf8));
    }
    std::uint64_t bytes = 0;
    // Up to eight bytes are packed into a zeroed 64-bit integer, so matching a known label takes
    // one compare plus the size. The size matters because "a" and "a\0" pack alike.
    std::memcpy(&bytes, utf8.data(), utf8.size());
    for (const KnownLabel& known : bucketLabels_) {
        if (known.bytes == bytes && known.size == utf8.size()) {
            return known.label;
        }
    }
    const BucketLabel label(text(utf8));
    // Once 64 labels are known, new ones are still interned by BucketLabel but are not remembered
    // here.
    if (bucketLabels_.size() < kMaximumLabels) {
        bucketLabels_.push_back(KnownLabel{bytes, utf8.size(), label});
    }
    return label;
}

namespace {

// Whether text spells utf8; ASCII, as keys are, is compared unit by unit.
bool spells(QStringView text, const std::string& utf8) {
    const QChar* units = text.data();
    const auto size = static_cast<std::size_t>(text.size());
    // Compares byte by byte while the bytes are ASCII, one UTF-16 unit each. The first byte at or
    // above 0x80 hands the whole comparison to Qt's UTF-8-aware compare. Example: "ab" against
    // "abc" passes the loop, then fails the final size check.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x80) {
            return QtPrivate::compareStrings(text, QUtf8StringView(utf8.data(), static_cast<qsizetype>(utf8.size()))) ==
                   0;
        }
        if (i >= size || units[i].unicode() != byte) {
            return false;
        }
    }
    return size == utf8.size();
}

// Zeroed memory whose pages are all backed at once: the windows of years of
// history fill hundreds of pages, and a fault per page costs more than
// asking for them in one call. Where the kernel cannot, they come one fault
// at a time.
void* readyPages(std::size_t bytes) {
    // Anonymous mappings start zeroed, which the slot table relies on to mark empty slots.
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        throw std::bad_alloc();
    }
    madvise(pages, bytes, MADV_POPULATE_WRITE);
    return pages;
}

// The windows kept for the life of the process. Their characters lie in
// blocks that are never freed, each text after its length and before a
// terminating zero, and are found through an open-addressed table of
// (hash, position + 1).
class KeptWindows {
public:
    // Public because TextCache locks it directly and keeps it held across its calls.
    std::mutex lock;

    // A window's text is at most this long; a longer one is not kept.
    static constexpr std::size_t kLongest = 0xFFFF;

    std::size_t count() const { return texts_.size(); }
    QStringView at(std::size_t index) const {
        const char16_t* text = texts_[index];
        // A text's length is stored in the unit just before it, hence text[-1]; kLongest keeps
        // that length within one char16_t.
        return {text, static_cast<qsizetype>(text[-1])};
    }
    // The position of the window spelled by utf8, or count() when it is not kept.
    std::size_t find(const std::string& utf8, std::uint32_t hash) const {
        if (slotCount_ == 0) {
            return count();
        }
        // The slot count is a power of two (1024, then doubling), so masking replaces modulo. The
        // probe ends at the first zero slot, and one exists because the table stays at most half
        // full.
        for (std::size_t slot = hash & (slotCount_ - 1); slots_[slot] != 0; slot = (slot + 1) & (slotCount_ - 1)) {
            const std::uint64_t value = slots_[slot];
            // The low 32 bits hold position + 1 so that no stored entry is zero; the first text is
            // stored as 1. The high 32 bits hold the hash.
            const auto index = static_cast<std::uint32_t>(value) - std::size_t{1};
            // Equal hashes only filter candidates; spells confirms the match.
            if (static_cast<std::uint32_t>(value >> 32) == hash && spells(at(index), utf8)) {
                return index;
            }
        }
        return count();
    }
    // Keeps text (no longer than kLongest, spelled by utf8 of that hash); returns its position.
    std::size_t add(QStringView text, std::uint32_t hash) {
        // At most half full, so a search soon meets an empty slot.
        if ((texts_.size() + 1) * 2 > slotCount_) {
            // Example: with 1024 slots, adding the 512th text passes (512 * 2 = 1024), while the
            // 513th triggers a rebuild into 2048 slots.
            const std::size_t size = std::max<std::size_t>(1024, slotCount_ * 2);
            auto* grown = static_cast<std::uint64_t*>(readyPages(size * sizeof(std::uint64_t)));
            // Each entry is placed again, because its home slot depends on the table size.
            for (std::size_t slot = 0; slot < slotCount_; ++slot) {
                if (slots_[slot] != 0) {
                    place(grown, size, slots_[slot]);
                }
            }
            if (slots_ != nullptr) {
                // Only the old table is unmapped; text blocks are never freed, since returned
                // QStrings borrow their characters.
                munmap(slots_, slotCount_ * sizeof(std::uint64_t));
            }
            slots_ = grown;
            slotCount_ = size;
        }
        const auto length = static_cast<std::size_t>(text.size());
        // Each text takes length + 2 units for the length prefix and the terminating zero. A new
        // block holds 32K units unless one text needs more, and whatever was left of the previous
        // block goes unused.
        if (length + 2 > blockLeft_) {
            constexpr std::size_t kBlockUnits = 32 * 1024;
            blockLeft_ = std::max(kBlockUnits, length + 2);
            block_ = static_cast<char16_t*>(readyPages(blockLeft_ * sizeof(char16_t)));
        }
        block_[0] = static_cast<char16_t>(length);
        std::copy_n(text.utf16(), length, block_ + 1);
        block_[length + 1] = u'\0';
        texts_.push_back(block_ + 1);
        block_ += length + 2;
        blockLeft_ -= length + 2;
        // After push_back, texts_.size() equals the new position + 1, which is the encoding find
        // expects.
        place(slots_, slotCount_, (std::uint64_t{hash} << 32) | static_cast<std::uint32_t>(texts_.size()));
        return texts_.size() - 1;
    }

private:
    static void place(std::uint64_t* table, std::size_t size, std::uint64_t value) {
        std::size_t slot = static_cast<std::uint32_t>(value >> 32) & (size - 1);
        while (table[slot] != 0) {
            slot = (slot + 1) & (size - 1);
        }
        table[slot] = value;
    }

    std::uint64_t* slots_ = nullptr;  // zero for an empty slot
    std::size_t slotCount_ = 0;
    std::vector<const char16_t*> texts_;
    char16_t* block_ = nullptr;
    std::size_t blockLeft_ = 0;
};

KeptWindows& keptWindows() {
    static auto* windows = new KeptWindows;  // never destroyed: its texts live as long as the process
    return *windows;
}

// A fixed seed: Qt hashes with a seed by its faster routine.
std::uint32_t windowHash(const std::string& utf8) {
    return static_cast<std::uint32_t>(qHashBits(utf8.data(), utf8.size(), 0x9e3779b9U));
}

// The QString borrows the kept characters without copying them, relying on the blocks never being
// freed.
QString keptText(QStringView text) { return QString::fromRawData(text.data(), text.size()); }

}  // namespace

std::optional<QString> TextCache::keptWindow(const std::string& utf8, std::uint32_t& hash) {
    KeptWindows& kept = keptWindows();
    // The lock is taken on this cache's first window lookup and stays held through its later
    // calls.
    if (!keptLock_.owns_lock()) {
        keptLock_ = std::unique_lock(kept.lock);
    }
    // First tries the window after the last one returned, so windows read in the order they were
    // kept cost one comparison each; only on a miss does it hash and probe.
    if (nextWindow_ < kept.count() && spells(kept.at(nextWindow_), utf8)) {
        return keptText(kept.at(nextWindow_++));
    }
    // The hash goes back through the out parameter, so windowKey can add the text without hashing
    // it again.
    hash = windowHash(utf8);
    const std::size_t index = kept.find(utf8, hash);
    if (index == kept.count()) {
        return std::nullopt;
    }
    // A hit resets the guess, so the sequential run resumes from here.
    nextWindow_ = index + 1;
    return keptText(kept.at(index));
}

QString TextCache::windowKey(const std::string& utf8) {
    if (utf8.empty()) {
        return QString::fromUtf8(utf8.data(), 0);
    }
    std::uint32_t hash = 0;
    if (std::optional<QString> window = keptWindow(utf8, hash)) {
        return *std::move(window);
    }
    // Unlike text(), a window that is not yet kept is added to the process-wide store.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // A text longer than 0xFFFF units cannot store its length in one char16_t, so it is returned
    // without being kept.
    if (static_cast<std::size_t>(text.size()) > KeptWindows::kLongest) {
        return text;
    }
    KeptWindows& kept = keptWindows();
    // The +1 makes the next call's guess the window after the one just added.
    nextWindow_ = kept.add(text, hash) + 1;
    return keptText(kept.at(nextWindow_ - 1));
}

// Copies one parsed JSON value into a slot according to its kind. Objects, arrays and any other
// type become composite, which every reader rejects with its own type error. Only the fields for
// the new kind are set; the others keep whatever they held before.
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

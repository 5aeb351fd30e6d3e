/*
 * Writes a telemetry history as one JSON object and reads such text back into a
 * TelemetryPersistenceSnapshot. Encoding walks the history view in a fixed member order and
 * streams the text through a JsonWriter to a sink in 64 KiB pieces. Each period-keyed map becomes
 * an array of alternating titles and inner maps. Decoding drives SnapshotReader from the parser's
 * SAX events: a stack of frames records what each open container's elements must be, a record's
 * fields gather in reused slots and are built when its object closes, and finish() then insists on
 * the six required sections. Every coding problem is thrown as a RecordCodingError through fail.
 */
#include "telemetry/history/telemetry_persistence_snapshot.h"

#include "telemetry/history/history_json.h"
#include "telemetry/history/telemetry_persistence.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>

namespace zembo {
namespace {

using history_json::FieldValue;
using history_json::FieldValues;
using history_json::JsonWriter;
using nlohmann::json;

// The file is written in pieces of this size, never held whole. The
// writer's memory, kept from one save to the next, is about this much.
constexpr std::size_t kPieceBytes = 64 * 1024;
// The samples of a full log of recent usage: its lifetime of two-second ticks.
constexpr std::size_t kFullDeltaLogSamples =
    static_cast<std::size_t>(TelemetryPersistence::kRecentUsageDeltaLifetimeSeconds / 2) + 1;

// The texts of a history are network names (a Wi-Fi name has at most 32
// bytes, a provider's name at most 256 characters), identity keys made of
// them, window keys and labels. A longer text is none the program wrote:
// a field holding one reads as missing, so a name of megabytes is never
// taken in, let alone copied through the store.
constexpr std::size_t kMaxTextBytes = 4096;

// Never returns, so the SAX callbacks declared bool can end in a call to it with no return value
// after.
[[noreturn]] void fail(const std::string& problem) { throw RecordCodingError(problem); }

// Years of records lie scattered over the heap: while one record is
// written, the texts of the next are already on their way.
const QString& keyText(const QString& key, QString&) { return key; }
// A per-network key is spelled into the caller's scratch string and handed back from there, so one
// string serves every key of a map; the reference holds only until the next key is spelled.
const QString& keyText(const NetworkBucketKey& key, QString& scratch) {
    key.spell(scratch);
    return scratch;
}
// The text a prefetch aims at first: a plain key itself, or a per-network key's window.
const QString& mainText(const QString& key) { return key; }
const QString& mainText(const NetworkBucketKey& key) { return key.window(); }

// Only a hint to the processor: nothing written depends on it.
template <typename Key, typename Record>
void prefetchTexts(const Key& key, const Record& record) {
    // Labels are a few dozen kept texts, always at hand.
    __builtin_prefetch(mainText(key).constData());
    // The requires-expression drops this branch at compile time for record types that have no
    // windowKey member.
    if constexpr (requires { record.windowKey; }) {
        if (record.windowKey) {
            __builtin_prefetch(record.windowKey->constData());
        }
    }
}

// One JSON object per map, each record under its key's text, in the map's own order; next is taken
// before the current record is written so its texts can be prefetched.
template <typename Records>
void writeKeyedRecords(JsonWriter& writer, const Records& records) {
    QString scratch;
    writer.beginObject();
    for (auto it = records.begin(); it != records.end();) {
        const auto next = std::next(it);
        if (next != records.end()) {
            prefetchTexts(next->first, next->second);
        }
        writer.key(keyText(it->first, scratch));
        history_json::write(writer, it->second);
        it = next;
    }
    writer.endObject();
}

// A map keyed by a period is written as an array alternating the period's
// raw value and that period's inner map.
template <typename Period, typename Records>
void writePeriodArray(JsonWriter& writer, const std::map<Period, Records>& byPeriod) {
    writer.beginArray();
    for (const auto& [period, records] : byPeriod) {
        // The reader takes each title back through speedPeriodFromRawValue or
        // usagePeriodFromRawValue and fails on a title outside its map's enumeration.
        writer.value(rawValue(period));
        writeKeyedRecords(writer, records);
    }
    writer.endArray();
}

template <typename Period, typename Records>
std::size_t recordCount(const std::map<Period, Records>& byPeriod) {
    std::size_t count = 0;
    for (const auto& [period, records] : byPeriod) {
        count += records.size();
    }
    return count;
}

// Reads the file through the parser's events straight into the snapshot.
// Every container is a frame on a stack; each frame knows what its
// elements must be.
class SnapshotReader final : public nlohmann::json_sax<json> {
public:
    // Filled while the events arrive; each section is cleared or reset when its key comes, and the
    // decode functions move it out after finish().
    TelemetryPersistenceSnapshot snapshot;

    // A required section never seen, or last given as null, throws here. The names' order must
    // stay in step with requiredIndex, whose indices set present_.
    void finish() const {
        static constexpr const char* kRequired[] = {"networkTotals", "speedScalesByNetwork", "speedBuckets",
                                                    "usageBuckets",  "usageTrendValues",     "savedAt"};
        for (std::size_t i = 0; i < std::size(kRequired); ++i) {
            if (!present_[i]) {
                fail(std::string(kRequired[i]) + ": missing");
            }
        }
    }

    // Also reached for any string over kMaxTextBytes (see string), so an over-long text reads
    // exactly like null.
    bool null() override { return scalar(FieldValue::Kind::null); }
    bool boolean(bool value) override {
        // Only the scratch_ member matching its kind is meaningful; the other members keep what
        // earlier values left there.
        scratch_.boolean = value;
        return scalar(FieldValue::Kind::boolean);
    }
    bool number_integer(number_integer_t value) override {
        scratch_.signedInteger = value;
        return scalar(FieldValue::Kind::signedInteger);
    }
    bool number_unsigned(number_unsigned_t value) override {
        scratch_.unsignedInteger = value;
        return scalar(FieldValue::Kind::unsignedInteger);
    }
    bool number_float(number_float_t value, const string_t&) override {
        scratch_.floating = value;
        return scalar(FieldValue::Kind::floating);
    }
    bool string(string_t& value) override {
        // As null, an over-long text marks a required top-level section missing, fails as a period
        // title, a trend value or a record, and leaves a record field's slot of kind null.
        if (value.size() > kMaxTextBytes) {
            return null();
        }
        // Read where the parser keeps it: taking the parser's buffer would
        // make it allocate anew for every following token.
        text_ = &value;
        // text_ is valid only for this call; whoever keeps the text copies it (slot.string.assign,
        // QString::fromUtf8).
        return scalar(FieldValue::Kind::string);
    }
    bool binary(binary_t&) override { fail("binary value"); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    // At the root a key chooses the section for the value that follows; in a keyed map it holds
    // the record's key until the record's object opens; in a record it chooses the slot the next
    // value fills.
    bool key(string_t& name) override {
        Frame& top = stack_.back();
        switch (top.role) {
            case Role::root: section_ = sectionOf(name); break;
            case Role::keyedRecords:
                // Unlike an over-long value, an over-long record key fails the whole decode.
                if (name.size() > kMaxTextBytes) {
                    fail("record key too long");
                }
                if (std::holds_alternative<NetworkUsageBucketMap*>(top.target)) {
                    networkKey(name);
                    break;
                }
                // The bucket maps share their windows' keys.
                recordKey_ = top.sharesWindowKeys ? cache_.windowKey(name)
                                                  : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
                recordKeyUtf8_.assign(name);
                break;
            case Role::record: field_ = fieldIndexOf(top.target, name); break;
            default: break;
        }
        return true;
    }

    // A per-network bucket's key: the network's identity, shared with the
    // network's other buckets, and the window, shared with the usage
    // buckets' keys.
    void networkKey(const std::string& name) {
        // The key text is the identity, an ASCII unit separator, then the window: "net\x1fw1"
        // gives identity "net" and window "w1". A key without separator becomes a NetworkBucketKey
        // of the whole text, with no window looked up.
        const std::size_t separator = name.find('\x1f');
        if (separator == std::string::npos) {
            recordKeyUtf8_.assign(name);
            recordKey_ = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
            networkKey_ = NetworkBucketKey(recordKey_);
            return;
        }
        const std::string_view identity(name.data(), separator);
        recordKeyUtf8_.assign(name, separator + 1);
        recordKey_ = cache_.windowKey(recordKeyUtf8_);
        // When this key's identity equals the previous key's, sameNetwork reuses the identity
        // already held by networkKey_; the first key or a new identity builds one afresh and
        // remembers its bytes for the next comparison.
        if (!networkKey_.hasIdentity() || identity != lastIdentityUtf8_) {
            lastIdentityUtf8_.assign(identity);
            networkKey_ = NetworkBucketKey(QString::fromUtf8(identity.data(), static_cast<qsizetype>(identity.size())),
                                           recordKey_);
        } else {
            networkKey_ = NetworkBucketKey::sameNetwork(networkKey_, recordKey_);
        }
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        fail("not JSON at byte " + std::to_string(position) + ": " + error.what());
    }

private:
    // root is the top object, keyedRecords a map object of records, periodArray a title/map array,
    // deltaList and trendList the two top-level arrays, record one record's object, and skip any
    // container whose contents are ignored.
    enum class Role { root, keyedRecords, periodArray, deltaList, trendList, record, skip };
    enum class Section {
        other,
        totals,
        scales,
        speedBuckets,
        usageBuckets,
        networkUsageBuckets,
        deltas,
        trend,
        savedAt
    };
    using Target = std::variant<NetworkTotalMap*, SpeedScaleMap*, UsageBucketMap*, NetworkUsageBucketMap*,
                                SpeedBucketMap*, std::vector<UsageDeltaSample>*>;
    // Which enumeration a period array's titles belong to and which snapshot map its inner maps
    // fill; networkUsage takes the usage titles.
    enum class PeriodMap { speed, usage, networkUsage };

    // One open container. Only the fields its role uses matter: periodMap, elements and period for
    // a period array, sharesWindowKeys for a keyed map, recordKey or networkKey for a record.
    struct Frame {
        explicit Frame(Role r, Target t = {}) : role(r), target(t) {}
        Role role;
        Target target;
        PeriodMap periodMap = PeriodMap::usage;
        std::size_t elements = 0;
        std::optional<int> period;      // the title just read in a period array
        bool sharesWindowKeys = false;  // a map of speed or usage buckets by window
        QString recordKey;              // for a record: its key in the map
        NetworkBucketKey networkKey;    // the same in a map of per-network buckets
    };

    // A name other than these eight gives Section::other, so unknown top-level members are skipped
    // rather than rejected.
    static Section sectionOf(const std::string& name) {
        // clang-format off
        static const std::pair<std::string_view, Section> kSections[] = {
            {"networkTotals", Section::totals},         {"speedScalesByNetwork", Section::scales},
            {"speedBuckets", Section::speedBuckets},    {"usageBuckets", Section::usageBuckets},
            {"networkUsageBuckets", Section::networkUsageBuckets}, {"recentUsageDeltas", Section::deltas},
            {"usageTrendValues", Section::trend},       {"savedAt", Section::savedAt}};
        // clang-format on
        for (const auto& [key, section] : kSections) {
            if (key == name) {
                return section;
            }
        }
        return Section::other;
    }

    // The record type comes from the target: a delta list's element type, otherwise the map's
    // mapped type. A negative index, as value() treats it, leaves the value unread.
    static int fieldIndexOf(const Target& target, std::string_view name) {
        return std::visit(
            [name](auto* container) -> int {
                using C = std::remove_pointer_t<decltype(container)>;
                if constexpr (std::is_same_v<C, std::vector<UsageDeltaSample>>) {
                    return history_json::fieldIndex<UsageDeltaSample>(name);
                } else {
                    return history_json::fieldIndex<typename C::mapped_type>(name);
                }
            },
            target);
    }

    // Index into present_ of a required section, or -1.
    static int requiredIndex(Section section) {
        switch (section) {
            case Section::totals: return 0;
            case Section::scales: return 1;
            case Section::speedBuckets: return 2;
            case Section::usageBuckets: return 3;
            case Section::trend: return 4;
            case Section::savedAt: return 5;
            // networkUsageBuckets and recentUsageDeltas are optional, so they take no flag.
            default: return -1;
        }
    }

    static const char* sectionName(Section section) {
        switch (section) {
            case Section::totals: return "networkTotals";
            case Section::scales: return "speedScalesByNetwork";
            case Section::speedBuckets: return "speedBuckets";
            case Section::usageBuckets: return "usageBuckets";
            case Section::networkUsageBuckets: return "networkUsageBuckets";
            case Section::deltas: return "recentUsageDeltas";
            case Section::trend: return "usageTrendValues";
            case Section::savedAt: return "savedAt";
            default: return "history";
        }
    }

    // A value at the top level: a later duplicate key replaces an earlier one.
    bool rootValue(bool isContainer, bool isObject, FieldValue::Kind kind) {
        // A top-level null marks a required section missing even after an earlier value, so
        // {"savedAt":5,"savedAt":null} fails in finish; for an optional section it resets the
        // member to absent, as though never written.
        const Section section = section_;
        const int required = requiredIndex(section);
        if (!isContainer && kind == FieldValue::Kind::null) {
            if (required >= 0) {
                present_[static_cast<std::size_t>(required)] = false;
            } else if (section == Section::networkUsageBuckets) {
                snapshot.networkUsageBuckets.reset();
            } else if (section == Section::deltas) {
                snapshot.recentUsageDeltas.reset();
            }
            return true;
        }
        if (required >= 0) {
            // Marked present before the type check; a wrong type throws in any case.
            present_[static_cast<std::size_t>(required)] = true;
        }
        const auto wrongType = [section]() -> bool { fail(std::string(sectionName(section)) + ": wrong type"); };
        switch (section) {
            // Unknown members: a container is passed over through a skip frame, a scalar is
            // dropped.
            case Section::other:
                if (isContainer) {
                    stack_.push_back(Frame{Role::skip});
                }
                return true;
            case Section::totals:
            case Section::scales:
                if (!isObject) {
                    return wrongType();
                }
                // Clearing first lets a later duplicate of the key replace what an earlier one
                // filled.
                if (section == Section::totals) {
                    snapshot.networkTotals.clear();
                    stack_.push_back(Frame{Role::keyedRecords, &snapshot.networkTotals});
                } else {
                    snapshot.speedScalesByNetwork.clear();
                    stack_.push_back(Frame{Role::keyedRecords, &snapshot.speedScalesByNetwork});
                }
                return true;
            case Section::speedBuckets:
            case Section::usageBuckets:
            case Section::networkUsageBuckets: {
                // A period section must be an array: a scalar or an object fails.
                if (!isContainer || isObject) {
                    return wrongType();
                }
                Frame frame{Role::periodArray};
                if (section == Section::speedBuckets) {
                    snapshot.speedBuckets.clear();
                    frame.periodMap = PeriodMap::speed;
                } else if (section == Section::usageBuckets) {
                    snapshot.usageBuckets.clear();
                    frame.periodMap = PeriodMap::usage;
                } else {
                    // emplace both marks the optional present and drops any map an earlier
                    // duplicate built.
                    snapshot.networkUsageBuckets.emplace();
                    frame.periodMap = PeriodMap::networkUsage;
                }
                stack_.push_back(std::move(frame));
                return true;
            }
            case Section::deltas:
                if (!isContainer || isObject) {
                    return wrongType();
                }
                snapshot.recentUsageDeltas.emplace();
                // Room for a full log at once: grown one doubling at a time,
                // its samples would be moved into fresh memory again and again.
                snapshot.recentUsageDeltas->reserve(kFullDeltaLogSamples);
                stack_.push_back(Frame{Role::deltaList, &*snapshot.recentUsageDeltas});
                return true;
            case Section::trend:
                if (!isContainer || isObject) {
                    return wrongType();
                }
                snapshot.usageTrendValues.clear();
                stack_.push_back(Frame{Role::trendList});
                return true;
            case Section::savedAt:
                // Any of the three number kinds is taken, as double seconds.
                if (isContainer || !isNumber(kind)) {
                    return wrongType();
                }
                snapshot.savedAt = Date(number());
                return true;
        }
        return true;
    }

    static bool isNumber(FieldValue::Kind kind) {
        return kind == FieldValue::Kind::unsignedInteger || kind == FieldValue::Kind::signedInteger ||
               kind == FieldValue::Kind::floating;
    }
    // Meaningful only right after a number event; any kind other than the two integers reads the
    // floating member.
    double number() const {
        switch (scratch_.kind) {
            case FieldValue::Kind::unsignedInteger: return static_cast<double>(scratch_.unsignedInteger);
            case FieldValue::Kind::signedInteger: return static_cast<double>(scratch_.signedInteger);
            default: return scratch_.floating;
        }
    }

    // Any value: a scalar (isContainer false) or the start of a container.
    bool value(bool isContainer, bool isObject, FieldValue::Kind kind) {
        // The first event opens the whole document: it must be an object, which becomes the root
        // frame.
        if (stack_.empty()) {
            if (!isObject) {
                fail("history is not a JSON object");
            }
            stack_.push_back(Frame{Role::root});
            return true;
        }
        Frame& top = stack_.back();
        switch (top.role) {
            case Role::root: return rootValue(isContainer, isObject, kind);
            case Role::skip:
                if (isContainer) {
                    stack_.push_back(Frame{Role::skip});
                }
                return true;
            case Role::record:
                // A known field's value is copied into its slot; a nested container only marks the
                // slot composite, its contents being skipped, and a value for an unknown field is
                // ignored.
                if (field_ >= 0) {
                    FieldValue& slot = fields_[static_cast<std::size_t>(field_)];
                    if (isContainer) {
                        slot.kind = FieldValue::Kind::composite;
                    } else {
                        slot.kind = kind;
                        slot.boolean = scratch_.boolean;
                        slot.unsignedInteger = scratch_.unsignedInteger;
                        slot.signedInteger = scratch_.signedInteger;
                        slot.floating = scratch_.floating;
                        if (kind == FieldValue::Kind::string) {
                            slot.string.assign(*text_);
                        }
                    }
                }
                if (isContainer) {
                    stack_.push_back(Frame{Role::skip});
                }
                return true;
            case Role::keyedRecords:
            case Role::deltaList:
                // Every element of a keyed map or of the delta list must be an object.
                if (!isObject) {
                    fail("record is not a JSON object");
                }
                if (top.role == Role::keyedRecords) {
                    // A per-network bucket's window key is the window part of its key.
                    cache_.setRecordKey(recordKeyUtf8_, recordKey_);
                    // Asked first: the record's frame may move the stack, and top with it.
                    const bool perNetwork = std::holds_alternative<NetworkUsageBucketMap*>(top.target);
                    startRecord(top.target, recordKey_);
                    if (perNetwork) {
                        // The record frame just pushed carries the per-network key built in key(),
                        // which finishRecord uses as the map key.
                        stack_.back().networkKey = networkKey_;
                    }
                } else {
                    // Delta samples carry no key: the cache is given empty texts and the record
                    // frame an empty key.
                    cache_.setRecordKey({}, {});
                    startRecord(top.target, QString());
                }
                return true;
            case Role::trendList:
                // Any number kind is taken; a container or any other scalar fails.
                if (isContainer || !isNumber(kind)) {
                    fail("usageTrendValues: not a number");
                }
                snapshot.usageTrendValues.push_back(number());
                return true;
            case Role::periodArray: return periodElement(top, isContainer, isObject, kind);
        }
        return true;
    }

    bool periodElement(Frame& array, bool isContainer, bool isObject, FieldValue::Kind kind) {
        // Even positions (0, 2, …) are titles and odd ones maps; elements counts both, so title,
        // map, title leaves 3 and close() rejects the array.
        const bool isTitle = array.elements % 2 == 0;
        ++array.elements;
        if (isTitle) {
            if (isContainer || kind != FieldValue::Kind::string) {
                fail("period title is not a string");
            }
            const QString title = QString::fromUtf8(text_->data(), static_cast<qsizetype>(text_->size()));
            // Each map accepts only the titles of its own enumeration.
            if (array.periodMap == PeriodMap::speed) {
                const auto period = speedPeriodFromRawValue(title);
                // The period is held as int so one Frame field serves both enumerations.
                array.period = period ? std::optional<int>(static_cast<int>(*period)) : std::nullopt;
            } else {
                const auto period = usagePeriodFromRawValue(title);
                array.period = period ? std::optional<int>(static_cast<int>(*period)) : std::nullopt;
            }
            if (!array.period) {
                fail("unknown period title \"" + *text_ + "\"");
            }
            return true;
        }
        if (!isObject) {
            fail("period map is not a JSON object");
        }
        // A title that occurs twice keeps the later map.
        Frame frame{Role::keyedRecords};
        // Only speed and usage maps take their record keys through cache_.windowKey; a per-network
        // map splits its keys in networkKey instead.
        frame.sharesWindowKeys = array.periodMap != PeriodMap::networkUsage;
        switch (array.periodMap) {
            case PeriodMap::speed: {
                // operator[] creates the period's map if absent; clear empties one left by an
                // earlier duplicate title. The pointer into the std::map stays valid as other
                // periods are added.
                auto& map = snapshot.speedBuckets[static_cast<SpeedPeriod>(*array.period)];
                map.clear();
                frame.target = &map;
                break;
            }
            case PeriodMap::usage: {
                auto& map = snapshot.usageBuckets[static_cast<UsagePeriod>(*array.period)];
                map.clear();
                frame.target = &map;
                break;
            }
            case PeriodMap::networkUsage: {
                auto& map = (*snapshot.networkUsageBuckets)[static_cast<UsagePeriod>(*array.period)];
                map.clear();
                frame.target = &map;
                break;
            }
        }
        stack_.push_back(std::move(frame));
        return true;
    }

    // Every slot goes back to absent, so a field missing from this record is never taken from the
    // one before; field_ stays -1 until the record's first key.
    void startRecord(Target target, QString key) {
        for (FieldValue& slot : fields_) {
            slot.kind = FieldValue::Kind::absent;
        }
        field_ = -1;
        Frame frame{Role::record, target};
        frame.recordKey = std::move(key);
        stack_.push_back(std::move(frame));
    }

    // Builds the record from the gathered slots and cache_: a delta is appended in file order, a
    // keyed record inserted with the end as hint, where an existing key is overwritten so a
    // duplicate keeps the later record.
    void finishRecord(Frame& frame) {
        std::visit(
            [this, &frame](auto* container) {
                using C = std::remove_pointer_t<decltype(container)>;
                if constexpr (std::is_same_v<C, std::vector<UsageDeltaSample>>) {
                    container->push_back(history_json::build<UsageDeltaSample>(fields_, &cache_));
                } else if constexpr (std::is_same_v<C, NetworkUsageBucketMap>) {
                    container->insert_or_assign(container->end(), std::move(frame.networkKey),
                                                history_json::build<UsageBucket>(fields_, &cache_));
                } else {
                    // Keys usually come in order: append at the end in O(1).
                    container->insert_or_assign(container->end(), std::move(frame.recordKey),
                                                history_json::build<typename C::mapped_type>(fields_, &cache_));
                }
            },
            frame.target);
    }

    bool scalar(FieldValue::Kind kind) {
        scratch_.kind = kind;
        return value(false, false, kind);
    }
    bool open(bool isObject) { return value(true, isObject, FieldValue::Kind::composite); }

    bool close() {
        // Moved out, not referenced: finishRecord takes the frame's keys, and the pop would leave
        // a reference dangling.
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        if (frame.role == Role::record) {
            finishRecord(frame);
        } else if (frame.role == Role::periodArray && frame.elements % 2 != 0) {
            fail("period array has an odd number of elements");
        }
        // After a nested container inside a record closes, nothing else may land in that slot
        // before the next key.
        if (!stack_.empty() && stack_.back().role == Role::record) {
            field_ = -1;
        }
        return true;
    }

    std::vector<Frame> stack_;
    Section section_ = Section::other;
    QString recordKey_;
    std::string recordKeyUtf8_;
    NetworkBucketKey networkKey_;
    std::string lastIdentityUtf8_;
    // Given the record's key before each record and passed to build after it; windowKey supplies
    // the key texts of the speed and usage maps.
    history_json::TextCache cache_;
    int field_ = -1;
    FieldValues fields_;
    FieldValue scratch_;
    const std::string* text_ = nullptr;  // the string value being read, while it is read
    // One flag per required section, indexed by requiredIndex: set by a non-null value, cleared by
    // a null.
    std::array<bool, 6> present_{};
};

}  // namespace

// The five required members are always written, a null pointer as an empty container from the
// static empties; networkUsageBuckets and recentUsageDeltas only when given.
void encodeTelemetryHistory(const TelemetryHistoryView& history, Date savedAt,
                            const history_json::JsonWriter::Sink& sink, const std::function<void()>& historyEnd,
                            history_json::JsonWriterMemory* memory) {
    static const NetworkTotalMap kNoTotals;
    static const SpeedScaleMap kNoScales;
    static const SpeedBucketsByPeriod kNoSpeedBuckets;
    static const UsageBucketsByPeriod kNoUsageBuckets;
    static const std::vector<double> kNoTrend;
    const auto& totals = history.networkTotals ? *history.networkTotals : kNoTotals;
    const auto& scales = history.speedScalesByNetwork ? *history.speedScalesByNetwork : kNoScales;
    const auto& speed = history.speedBuckets ? *history.speedBuckets : kNoSpeedBuckets;
    const auto& usage = history.usageBuckets ? *history.usageBuckets : kNoUsageBuckets;
    const auto& trend = history.usageTrendValues ? *history.usageTrendValues : kNoTrend;

    JsonWriter writer(sink, kPieceBytes, memory);
    writer.beginObject();
    writer.key("networkTotals");
    writeKeyedRecords(writer, totals);
    writer.key("speedScalesByNetwork");
    writeKeyedRecords(writer, scales);
    writer.key("speedBuckets");
    writePeriodArray(writer, speed);
    writer.key("usageBuckets");
    writePeriodArray(writer, usage);
    if (history.networkUsageBuckets) {
        writer.key("networkUsageBuckets");
        writePeriodArray(writer, *history.networkUsageBuckets);
    }
    if (history.recentUsageDeltas) {
        writer.key("recentUsageDeltas");
        writer.beginArray();
        for (const auto& delta : *history.recentUsageDeltas) {
            history_json::write(writer, delta);
        }
        writer.endArray();
    }
    writer.key("usageTrendValues");
    writer.beginArray();
    for (double value : trend) {
        writer.value(value, "usageTrendValues");
    }
    writer.endArray();
    // This flush hands sink every piece up to the trend array's end before historyEnd runs;
    // savedAt and the closing brace follow in the last flush.
    writer.flush();
    if (historyEnd) {
        historyEnd();
    }
    writer.key("savedAt");
    // Written as seconds since the reference date; the reader turns the number back into a Date.
    writer.value(savedAt.secondsSinceReferenceDate, "savedAt");
    writer.endObject();
    writer.flush();
}

// Pointers into snapshot, good while it lives; an absent optional member becomes null, so the
// encoder leaves it out.
TelemetryHistoryView historyViewOf(const TelemetryPersistenceSnapshot& snapshot) {
    return TelemetryHistoryView{&snapshot.networkTotals,
                                &snapshot.speedScalesByNetwork,
                                &snapshot.speedBuckets,
                                &snapshot.usageBuckets,
                                snapshot.networkUsageBuckets ? &*snapshot.networkUsageBuckets : nullptr,
                                snapshot.recentUsageDeltas ? &*snapshot.recentUsageDeltas : nullptr,
                                &snapshot.usageTrendValues};
}

QByteArray encodeTelemetrySnapshot(const TelemetryPersistenceSnapshot& snapshot) {
    QByteArray text;
    // Each piece is appended as it comes; with no memory given, the writer works in memory of its
    // own.
    encodeTelemetryHistory(historyViewOf(snapshot), snapshot.savedAt, [&text](std::string_view piece) {
        text.append(piece.data(), static_cast<qsizetype>(piece.size()));
    });
    return text;
}

TelemetryPersistenceSnapshot decodeTelemetrySnapshot(const QByteArray& text) {
    SnapshotReader reader;
    // After the parse, finish() checks the required sections; only then is the snapshot moved out
    // of the reader.
    history_json::parseJson(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), reader,
                            kMaxTextBytes);
    reader.finish();
    return std::move(reader.snapshot);
}

TelemetryPersistenceSnapshot decodeTelemetrySnapshot(const history_json::JsonPieces& pieces) {
    SnapshotReader reader;
    history_json::parseJson(pieces, reader, kMaxTextBytes);
    reader.finish();
    return std::move(reader.snapshot);
}

}  // namespace zembo

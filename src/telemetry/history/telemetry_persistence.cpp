#include "telemetry/history/telemetry_persistence.h"

#include "platform/logging.h"
#include "platform/termination_watcher.h"
#include "platform/unreadable_file.h"
#include "telemetry/history/history_json.h"
#include "telemetry/network/network_naming.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QFileInfo>
#include <QHashFunctions>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>

namespace zembo {
namespace {

using nlohmann::json;
using history_json::FieldValue;
using history_json::FieldValues;
using history_json::JsonWriter;

constexpr const char* kFolderName = "Zembo";
constexpr const char* kFileName = "telemetry-v1.json";

[[noreturn]] void fail(const std::string& problem) { throw RecordCodingError(problem); }

using FileContent = TelemetryPersistence::FileContent;

// The file is written in pieces of this size, never held whole.
constexpr std::size_t kPieceBytes = 256 * 1024;

// Hashes a text handed over in pieces as blocks of one fixed size, so the
// hash is the same however the text was cut. Two hashes with unrelated
// seeds: a changed history passing for the saved one would cost the changes
// since the last save.
class BlockHasher {
public:
    void add(std::string_view bytes) {
        length_ += static_cast<qsizetype>(bytes.size());
        while (!bytes.empty()) {
            if (block_.empty() && bytes.size() >= kBlockBytes) {
                hash(bytes.substr(0, kBlockBytes));
                bytes.remove_prefix(kBlockBytes);
                continue;
            }
            const std::size_t take = std::min(kBlockBytes - block_.size(), bytes.size());
            block_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (block_.size() == kBlockBytes) {
                hash(block_);
                block_.clear();
            }
        }
    }
    FileContent finish() {
        if (!block_.empty()) {
            hash(block_);
            block_.clear();
        }
        return FileContent{length_, first_, second_, 0};
    }

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    void hash(std::string_view block) {
        first_ = qHashBits(block.data(), block.size(), first_);
        second_ = qHashBits(block.data(), block.size(), second_);
    }
    std::string block_;
    std::size_t first_ = 0x9e3779b9U;
    std::size_t second_ = 0x85ebca6bU;
    qsizetype length_ = 0;
};

// The save time is the text's last member, so the history is all before it.
std::optional<FileContent> contentOf(const QByteArray& text) {
    const qsizetype end = text.lastIndexOf(",\"savedAt\":");
    if (end < 0) {
        return std::nullopt;
    }
    BlockHasher hasher;
    hasher.add(std::string_view(text.constData(), static_cast<std::size_t>(end)));
    FileContent content = hasher.finish();
    content.fileSize = text.size();
    return content;
}

bool holdSameHistory(const FileContent& a, const FileContent& b) {
    return a.historyLength == b.historyLength && a.hash == b.hash && a.secondHash == b.secondHash;
}

template <typename Record>
void writeKeyedRecords(JsonWriter& writer, const std::map<QString, Record>& records) {
    writer.beginObject();
    for (const auto& [key, record] : records) {
        writer.key(key);
        history_json::write(writer, record);
    }
    writer.endObject();
}

// A map keyed by a period is written as an array alternating the period's
// raw value and that period's inner map.
template <typename Period, typename Record>
void writePeriodArray(JsonWriter& writer, const std::map<Period, std::map<QString, Record>>& byPeriod) {
    writer.beginArray();
    for (const auto& [period, records] : byPeriod) {
        writer.value(rawValue(period));
        writeKeyedRecords(writer, records);
    }
    writer.endArray();
}

template <typename Period, typename Record>
std::size_t recordCount(const std::map<Period, std::map<QString, Record>>& byPeriod) {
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
    TelemetryPersistenceSnapshot snapshot;

    void finish() const {
        static constexpr const char* kRequired[] = {"networkTotals", "speedScalesByNetwork", "speedBuckets",
                                                    "usageBuckets",  "usageTrendValues",     "savedAt"};
        for (std::size_t i = 0; i < std::size(kRequired); ++i) {
            if (!present_[i]) {
                fail(std::string(kRequired[i]) + ": missing");
            }
        }
    }

    bool null() override { return scalar(FieldValue::Kind::null); }
    bool boolean(bool value) override {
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
        // Copy into kept capacity: taking the parser's buffer would make it
        // allocate anew for every following token.
        scratch_.string.assign(value);
        return scalar(FieldValue::Kind::string);
    }
    bool binary(binary_t&) override { fail("binary value"); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        Frame& top = stack_.back();
        switch (top.role) {
            case Role::root: section_ = sectionOf(name); break;
            case Role::keyedRecords:
                recordKey_ = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
                recordKeyUtf8_.assign(name);
                break;
            case Role::record: field_ = fieldIndexOf(top.target, name); break;
            default: break;
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        fail("not JSON at byte " + std::to_string(position) + ": " + error.what());
    }

private:
    enum class Role { root, keyedRecords, periodArray, deltaList, trendList, record, skip };
    enum class Section { other, totals, scales, speedBuckets, usageBuckets, networkUsageBuckets, deltas, trend, savedAt };
    using Target = std::variant<NetworkTotalMap*, SpeedScaleMap*, UsageBucketMap*, SpeedBucketMap*,
                                std::vector<UsageDeltaSample>*>;
    enum class PeriodMap { speed, usage, networkUsage };

    struct Frame {
        explicit Frame(Role r, Target t = {}) : role(r), target(t) {}
        Role role;
        Target target;
        PeriodMap periodMap = PeriodMap::usage;
        std::size_t elements = 0;
        std::optional<int> period;  // the title just read in a period array
        QString recordKey;          // for a record: its key in the map
    };

    static Section sectionOf(const std::string& name) {
        static const std::pair<std::string_view, Section> kSections[] = {
            {"networkTotals", Section::totals},         {"speedScalesByNetwork", Section::scales},
            {"speedBuckets", Section::speedBuckets},    {"usageBuckets", Section::usageBuckets},
            {"networkUsageBuckets", Section::networkUsageBuckets}, {"recentUsageDeltas", Section::deltas},
            {"usageTrendValues", Section::trend},       {"savedAt", Section::savedAt}};
        for (const auto& [key, section] : kSections) {
            if (key == name) {
                return section;
            }
        }
        return Section::other;
    }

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
            present_[static_cast<std::size_t>(required)] = true;
        }
        const auto wrongType = [section]() -> bool { fail(std::string(sectionName(section)) + ": wrong type"); };
        switch (section) {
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
    double number() const {
        switch (scratch_.kind) {
            case FieldValue::Kind::unsignedInteger: return static_cast<double>(scratch_.unsignedInteger);
            case FieldValue::Kind::signedInteger: return static_cast<double>(scratch_.signedInteger);
            default: return scratch_.floating;
        }
    }

    // Any value: a scalar (isContainer false) or the start of a container.
    bool value(bool isContainer, bool isObject, FieldValue::Kind kind) {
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
                            slot.string.assign(scratch_.string);
                        }
                    }
                }
                if (isContainer) {
                    stack_.push_back(Frame{Role::skip});
                }
                return true;
            case Role::keyedRecords:
            case Role::deltaList:
                if (!isObject) {
                    fail("record is not a JSON object");
                }
                if (top.role == Role::keyedRecords) {
                    cache_.setRecordKey(recordKeyUtf8_, recordKey_);
                    startRecord(top.target, recordKey_);
                } else {
                    cache_.setRecordKey({}, {});
                    startRecord(top.target, QString());
                }
                return true;
            case Role::trendList:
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
        const bool isTitle = array.elements % 2 == 0;
        ++array.elements;
        if (isTitle) {
            if (isContainer || kind != FieldValue::Kind::string) {
                fail("period title is not a string");
            }
            const QString title = QString::fromUtf8(scratch_.string.data(), static_cast<qsizetype>(scratch_.string.size()));
            // Each map accepts only the titles of its own enumeration.
            if (array.periodMap == PeriodMap::speed) {
                const auto period = speedPeriodFromRawValue(title);
                array.period = period ? std::optional<int>(static_cast<int>(*period)) : std::nullopt;
            } else {
                const auto period = usagePeriodFromRawValue(title);
                array.period = period ? std::optional<int>(static_cast<int>(*period)) : std::nullopt;
            }
            if (!array.period) {
                fail("unknown period title \"" + scratch_.string + "\"");
            }
            return true;
        }
        if (!isObject) {
            fail("period map is not a JSON object");
        }
        // A title that occurs twice keeps the later map.
        Frame frame{Role::keyedRecords};
        switch (array.periodMap) {
            case PeriodMap::speed: {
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

    void startRecord(Target target, QString key) {
        for (FieldValue& slot : fields_) {
            slot.kind = FieldValue::Kind::absent;
        }
        field_ = -1;
        Frame frame{Role::record, target};
        frame.recordKey = std::move(key);
        stack_.push_back(std::move(frame));
    }

    void finishRecord(Frame& frame) {
        std::visit(
            [this, &frame](auto* container) {
                using C = std::remove_pointer_t<decltype(container)>;
                if constexpr (std::is_same_v<C, std::vector<UsageDeltaSample>>) {
                    container->push_back(history_json::build<UsageDeltaSample>(fields_, &cache_));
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
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        if (frame.role == Role::record) {
            finishRecord(frame);
        } else if (frame.role == Role::periodArray && frame.elements % 2 != 0) {
            fail("period array has an odd number of elements");
        }
        if (!stack_.empty() && stack_.back().role == Role::record) {
            field_ = -1;
        }
        return true;
    }

    std::vector<Frame> stack_;
    Section section_ = Section::other;
    QString recordKey_;
    std::string recordKeyUtf8_;
    history_json::TextCache cache_;
    int field_ = -1;
    FieldValues fields_;
    FieldValue scratch_;
    std::array<bool, 6> present_{};
};

std::vector<double> lastTrendValues(const std::vector<double>& values) {
    const std::size_t keep = std::min(values.size(), TelemetryPersistence::kMaximumTrendValues);
    return std::vector<double>(values.end() - static_cast<std::ptrdiff_t>(keep), values.end());
}

NetworkTotalMap persistableTotals(const NetworkTotalMap& totals) {
    NetworkTotalMap kept;
    for (const auto& [key, total] : totals) {
        if (isPersistableNetworkTotal(total)) {
            kept.emplace_hint(kept.end(), key, total);
        }
    }
    return kept;
}

}  // namespace

namespace {

// Writes the eight members, the two optional ones only when present, in
// pieces to sink; returns what the text holds.
FileContent encodeHistory(const TelemetryHistoryView& history, Date savedAt, const JsonWriter::Sink& sink) {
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

    BlockHasher hasher;
    bool beforeSaveTime = true;
    qint64 size = 0;
    JsonWriter writer(
        [&](std::string_view piece) {
            if (beforeSaveTime) {
                hasher.add(piece);
            }
            size += static_cast<qint64>(piece.size());
            sink(piece);
        },
        kPieceBytes);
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
    writer.flush();
    beforeSaveTime = false;
    FileContent content = hasher.finish();
    writer.key("savedAt");
    writer.value(savedAt.secondsSinceReferenceDate, "savedAt");
    writer.endObject();
    writer.flush();
    content.fileSize = size;
    return content;
}

TelemetryHistoryView viewOf(const TelemetryPersistenceSnapshot& snapshot) {
    return TelemetryHistoryView{&snapshot.networkTotals,
                                &snapshot.speedScalesByNetwork,
                                &snapshot.speedBuckets,
                                &snapshot.usageBuckets,
                                snapshot.networkUsageBuckets ? &*snapshot.networkUsageBuckets : nullptr,
                                snapshot.recentUsageDeltas ? &*snapshot.recentUsageDeltas : nullptr,
                                &snapshot.usageTrendValues};
}

}  // namespace

QByteArray encodeTelemetrySnapshot(const TelemetryPersistenceSnapshot& snapshot) {
    QByteArray text;
    encodeHistory(viewOf(snapshot), snapshot.savedAt,
                  [&text](std::string_view piece) { text.append(piece.data(), static_cast<qsizetype>(piece.size())); });
    return text;
}

TelemetryPersistenceSnapshot decodeTelemetrySnapshot(const QByteArray& text) {
    SnapshotReader reader;
    history_json::parseJson(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), reader);
    reader.finish();
    return std::move(reader.snapshot);
}

// Placeholder names ("Detecting network", "Wi-Fi" and the like) never reach
// the file; they stay in memory while the process runs.
bool isPersistableNetworkTotal(const NetworkTotal& total) {
    if (total.receivedBytes == 0 && total.sentBytes == 0) {
        return false;
    }
    return !isGenericNetworkName(cleanNetworkName(total.displayName));
}

TelemetryPersistence::TelemetryPersistence(Clock& clock, Scheduler& scheduler, std::optional<QString> filePath,
                                           ProductAnalytics& analytics, HistorySource historySource)
    : clock_(clock),
      scheduler_(scheduler),
      filePath_(std::move(filePath)),
      analytics_(analytics),
      historySource_(std::move(historySource)) {}

TelemetryPersistence::TelemetryPersistence(Clock& clock, Scheduler& scheduler, std::optional<QString> filePath,
                                           ProductAnalytics& analytics, HistoryViewSource historyViewSource)
    : clock_(clock),
      scheduler_(scheduler),
      filePath_(std::move(filePath)),
      analytics_(analytics),
      historyViewSource_(std::move(historyViewSource)) {}

TelemetryPersistence::~TelemetryPersistence() { cancelPendingSave(); }

std::optional<QString> TelemetryPersistence::standardFilePath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        return std::nullopt;
    }
    return QDir(base).filePath(QStringLiteral("%1/%2").arg(QLatin1String(kFolderName), QLatin1String(kFileName)));
}

std::optional<QString> TelemetryPersistence::telemetryFileURL() const {
    if (!filePath_) {
        return std::nullopt;
    }
    // An error here is left to the write, which then fails and is reported.
    QDir().mkpath(QFileInfo(*filePath_).absolutePath());
    return filePath_;
}

std::optional<TelemetryPersistenceSnapshot> TelemetryPersistence::loadTelemetrySnapshot() {
    const std::optional<QString> path = telemetryFileURL();
    if (!path) {
        return std::nullopt;
    }
    const QFileInfo info(*path);
    if (!info.exists() && !info.isSymLink()) {
        return std::nullopt;
    }
    try {
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw RecordCodingError("cannot open the file");
        }
        // Read at its size: a buffer grown while reading would take twice the file.
        QByteArray text;
        if (const qint64 size = file.size(); size > 0) {
            text.resize(size);
            const qint64 read = file.read(text.data(), size);
            text.resize(std::max<qint64>(read, 0));
        }
        text.append(file.readAll());
        if (file.error() != QFileDevice::NoError) {
            throw RecordCodingError("cannot read the file");
        }
        TelemetryPersistenceSnapshot snapshot = decodeTelemetrySnapshot(text);
        fileContent_ = contentOf(text);
        unreadableFileFound_ = false;
        analytics_.clearFailure(ZemboPostHogEvent::usageDataUnavailable);
        return snapshot;
    } catch (const RecordCodingError& error) {
        qCWarning(zemboLog) << "The usage history file cannot be read:" << error.what();
        unreadableFileFound_ = true;
        analytics_.reportFailure(ZemboPostHogEvent::usageDataUnavailable);
        return std::nullopt;
    }
}

std::optional<TelemetryPersistenceSnapshot> TelemetryPersistence::restoreTelemetryHistory() {
    std::optional<TelemetryPersistenceSnapshot> snapshot = loadTelemetrySnapshot();
    if (!snapshot) {
        return std::nullopt;
    }
    snapshot->networkTotals = persistableTotals(snapshot->networkTotals);
    if (!snapshot->networkUsageBuckets) {
        snapshot->networkUsageBuckets.emplace();
    }
    if (!snapshot->recentUsageDeltas) {
        snapshot->recentUsageDeltas.emplace();
    }
    const Date oldest = clock_.now() - kRecentUsageDeltaLifetimeSeconds;
    auto& deltas = *snapshot->recentUsageDeltas;
    deltas.erase(std::remove_if(deltas.begin(), deltas.end(),
                                [oldest](const UsageDeltaSample& delta) { return delta.date < oldest; }),
                 deltas.end());
    snapshot->usageTrendValues = lastTrendValues(snapshot->usageTrendValues);
    return snapshot;
}

void TelemetryPersistence::scheduleSave() {
    const double now = clock_.uptime();
    if (!persistenceTask_) {
        pendingSinceUptime_ = now;
    }
    if (persistenceTask_) {
        persistenceTask_->cancel();
    }
    const double deadline = pendingSinceUptime_.value_or(now) + kMaximumSaveDeferralSeconds;
    const double delay = std::clamp(deadline - now, 0.0, kSaveDelaySeconds);
    persistenceTask_ = scheduler_.after(delay, [self = QPointer(this)] {
        if (self) {
            self->saveTelemetryHistory();
        }
    });
}

void TelemetryPersistence::cancelPendingSave() {
    if (persistenceTask_) {
        persistenceTask_->cancel();
        persistenceTask_.reset();
    }
    pendingSinceUptime_.reset();
}

bool TelemetryPersistence::hasPendingSave() const { return persistenceTask_ && !persistenceTask_->isCancelled(); }

void TelemetryPersistence::saveTelemetryHistory() { save(SaveMode::always); }

void TelemetryPersistence::save(SaveMode mode) {
    cancelPendingSave();
    if (historyViewSource_) {
        writeHistory(historyViewSource_(), mode);
    } else if (historySource_) {
        const TelemetryPersistenceSnapshot snapshot = historySource_();
        writeHistory(viewOf(snapshot), mode);
    }
}

void TelemetryPersistence::writeHistory(const TelemetryHistoryView& history, SaveMode mode) {
    const NetworkTotalMap totals = history.networkTotals ? persistableTotals(*history.networkTotals) : NetworkTotalMap{};
    if (totals.empty()) {
        return;
    }
    const std::optional<QString> path = telemetryFileURL();
    if (!path) {
        return;
    }
    // Both optional members are always written, empty when there is nothing.
    static const UsageBucketsByPeriod kNoBuckets;
    static const std::vector<UsageDeltaSample> kNoDeltas;
    const std::vector<double> trend =
        history.usageTrendValues ? lastTrendValues(*history.usageTrendValues) : std::vector<double>{};
    TelemetryHistoryView written = history;
    written.networkTotals = &totals;
    written.networkUsageBuckets = history.networkUsageBuckets ? history.networkUsageBuckets : &kNoBuckets;
    written.recentUsageDeltas = history.recentUsageDeltas ? history.recentUsageDeltas : &kNoDeltas;
    written.usageTrendValues = &trend;

    const Date savedAt = clock_.now();
    // What the text holds, or absent (and reported) when it cannot be encoded.
    const auto encode = [&](const JsonWriter::Sink& sink) -> std::optional<FileContent> {
        try {
            return encodeHistory(written, savedAt, sink);
        } catch (const RecordCodingError& error) {
            qCWarning(zemboLog) << "The usage history cannot be encoded:" << error.what();
            reportSaveFailure();
            return std::nullopt;
        }
    };
    const auto discard = [](std::string_view) {};
    if (mode == SaveMode::unlessUnchanged && fileContent_ && !unreadableFileFound_ &&
        QFileInfo(*path).size() == fileContent_->fileSize) {
        const std::optional<FileContent> content = encode(discard);
        if (!content || holdSameHistory(*content, *fileContent_)) {
            return;  // nothing that can be written, or the file already holds it
        }
    }
    if (unreadableFileFound_) {
        // The unreadable file goes aside only for a history that can take its place.
        if (!encode(discard)) {
            return;
        }
        if (!moveUnreadableFileAside(*path)) {
            reportSaveFailure();
            return;
        }
    }
    QSaveFile file(*path);
    bool ok = file.open(QIODevice::WriteOnly);
    std::optional<FileContent> content;
    if (ok) {
        content = encode([&](std::string_view piece) {
            const auto length = static_cast<qint64>(piece.size());
            ok = ok && file.write(piece.data(), length) == length;
        });
        if (!content) {
            file.cancelWriting();  // the previous file stays
            return;
        }
    }
    if (!ok || !file.commit()) {
        qCWarning(zemboLog) << "The usage history file cannot be written:" << file.errorString();
        fileContent_.reset();
        reportSaveFailure();
        return;
    }
    fileContent_ = content;
    analytics_.clearFailure(ZemboPostHogEvent::appError);
}

void TelemetryPersistence::reportSaveFailure() {
    analytics_.reportFailure(ZemboPostHogEvent::appError, {{QStringLiteral("category"), QStringLiteral("usage_persistence")}});
}

// A file that could not be read is kept beside the new one; when the move
// fails nothing is written.
bool TelemetryPersistence::moveUnreadableFileAside(const QString& path) {
    QString keptAs;
    if (!zembo::moveUnreadableFileAside(path, &keptAs)) {
        qCWarning(zemboLog) << "The unreadable usage history file cannot be moved aside:" << path;
        return false;
    }
    if (!keptAs.isEmpty()) {
        qCInfo(zemboLog) << "Kept the unreadable usage history file as" << keptAs;
    }
    unreadableFileFound_ = false;
    return true;
}

void TelemetryPersistence::observeTermination(TerminationWatcher& watcher) {
    QObject::connect(&watcher, &TerminationWatcher::willTerminate, this, [this] { save(SaveMode::unlessUnchanged); });
}

}  // namespace zembo

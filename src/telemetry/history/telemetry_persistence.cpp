#include "telemetry/history/telemetry_persistence.h"

#include "platform/atomic_file_writer.h"
#include "platform/local_file.h"
#include "platform/logging.h"
#include "platform/termination_watcher.h"
#include "platform/unreadable_file.h"
#include "telemetry/network/network_naming.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QFileInfo>
#include <QHashFunctions>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <utility>

namespace zembo {
namespace {

using history_json::JsonWriter;

constexpr const char* kFolderName = "Zembo";
constexpr const char* kFileName = "telemetry-v1.json";
constexpr std::size_t kReadPieceBytes = 64 * 1024;

using FileContent = TelemetryPersistence::FileContent;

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

// What a file holds, worked out from its text as it is read in pieces. The
// save time is the text's last member, so the history is all before the
// last ",\"savedAt\":". Until a marker is found, every byte is hashed at
// once but for a last few that may begin one, so a piece is hashed where it
// lies; from a marker on, the bytes wait for the next marker or the end.
class FileContentReader {
public:
    void add(std::string_view piece) {
        fileSize_ += static_cast<qint64>(piece.size());
        if (markerAtStart_) {
            addAfterMarker(piece);
            return;
        }
        // held_ is empty or a proper beginning of the marker. The marker
        // holds a comma only at its start, so one that begins in held_
        // begins at its start.
        if (const std::size_t last = lastMarker(piece, 0); last != std::string_view::npos) {
            hasher_.add(held_);
            hasher_.add(piece.substr(0, last));
            held_.assign(piece.substr(last));
            markerAtStart_ = true;
            return;
        }
        if (!held_.empty() && held_.size() + piece.size() >= kMarker.size() &&
            piece.substr(0, kMarker.size() - held_.size()) == kMarker.substr(held_.size())) {
            held_.append(piece);
            markerAtStart_ = true;
            return;
        }
        // No marker: everything is hashed but the longest end of the text
        // that begins the marker.
        std::string end = held_;
        end.append(piece.substr(piece.size() - std::min(piece.size(), kMarker.size() - 1)));
        std::size_t keep = std::min(end.size(), kMarker.size() - 1);
        while (keep > 0 && std::string_view(end).substr(end.size() - keep) != kMarker.substr(0, keep)) {
            --keep;
        }
        if (keep <= piece.size()) {
            hasher_.add(held_);
            hasher_.add(piece.substr(0, piece.size() - keep));
            held_.assign(piece.substr(piece.size() - keep));
        } else {
            held_.append(piece);
            hasher_.add(std::string_view(held_).substr(0, held_.size() - keep));
            held_.erase(0, held_.size() - keep);
        }
    }
    std::optional<FileContent> finish() {
        if (!markerAtStart_) {
            return std::nullopt;
        }
        FileContent content = hasher_.finish();
        content.fileSize = fileSize_;
        return content;
    }

private:
    static constexpr std::string_view kMarker = ",\"savedAt\":";

    // The last marker in text from from on. memmem, not find: find stops at
    // every comma, and a history has one every few bytes.
    static std::size_t lastMarker(std::string_view text, std::size_t from) {
        std::size_t last = std::string_view::npos;
        while (from < text.size()) {
            const void* at = memmem(text.data() + from, text.size() - from, kMarker.data(), kMarker.size());
            if (!at) {
                break;
            }
            last = static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
            from = last + 1;
        }
        return last;
    }

    // held_ begins with the last marker so far.
    void addAfterMarker(std::string_view piece) {
        const std::size_t searchFrom = held_.size() >= kMarker.size() - 1 ? held_.size() - (kMarker.size() - 1) : 0;
        held_.append(piece);
        if (const std::size_t last = lastMarker(held_, searchFrom); last != std::string_view::npos) {
            hasher_.add(std::string_view(held_).substr(0, last));
            held_.erase(0, last);
        }
    }

    BlockHasher hasher_;
    // Read but not hashed: from the last marker on, or an end that may begin one.
    std::string held_;
    bool markerAtStart_ = false;  // held_ begins with the last marker so far
    qint64 fileSize_ = 0;
};

bool holdSameHistory(const FileContent& a, const FileContent& b) {
    return a.historyLength == b.historyLength && a.hash == b.hash && a.secondHash == b.secondHash;
}

std::vector<double> lastTrendValues(const std::vector<double>& values) {
    const std::size_t keep = std::min(values.size(), TelemetryPersistence::kMaximumTrendValues);
    return std::vector<double>(values.end() - static_cast<std::ptrdiff_t>(keep), values.end());
}

bool carriesBytes(const NetworkTotal& total) { return total.receivedBytes != 0 || total.sentBytes != 0; }

bool namesARealNetwork(const QString& displayName) { return !isGenericNetworkName(cleanNetworkName(displayName)); }

NetworkTotalMap persistableTotals(const NetworkTotalMap& totals) {
    NetworkTotalMap kept;
    for (const auto& [key, total] : totals) {
        if (isPersistableNetworkTotal(total)) {
            kept.emplace_hint(kept.end(), key, total);
        }
    }
    return kept;
}

// Writes the file's text in pieces to sink; returns what the text holds.
FileContent encodeHistory(const TelemetryHistoryView& history, Date savedAt, const JsonWriter::Sink& sink,
                          history_json::JsonWriterMemory& memory) {
    BlockHasher hasher;
    bool beforeSaveTime = true;
    qint64 size = 0;
    FileContent content;
    encodeTelemetryHistory(
        history, savedAt,
        [&](std::string_view piece) {
            if (beforeSaveTime) {
                hasher.add(piece);
            }
            size += static_cast<qint64>(piece.size());
            sink(piece);
        },
        [&] {
            beforeSaveTime = false;
            content = hasher.finish();
        },
        &memory);
    content.fileSize = size;
    return content;
}

}  // namespace

// Placeholder names ("Detecting network", "Wi-Fi" and the like) never reach
// the file; they stay in memory while the process runs.
bool isPersistableNetworkTotal(const NetworkTotal& total) {
    return carriesBytes(total) && namesARealNetwork(total.displayName);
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
        // A FIFO or a device in the file's place would block the start or
        // never end: only a regular file is read.
        const std::unique_ptr<QFile> file = openLocalFile(*path);
        if (!file) {
            throw RecordCodingError("cannot open the file");
        }
        // Read in pieces: years of history are never held as one text.
        std::vector<char> piece(kReadPieceBytes);
        FileContentReader content;
        const history_json::JsonPieces pieces = [&]() -> std::string_view {
            const qint64 read = file->read(piece.data(), static_cast<qint64>(piece.size()));
            if (read < 0) {
                throw RecordCodingError("cannot read the file");
            }
            const std::string_view text(piece.data(), static_cast<std::size_t>(read));
            content.add(text);
            return text;
        };
        TelemetryPersistenceSnapshot snapshot = decodeTelemetrySnapshot(pieces);
        fileContent_ = content.finish();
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
    const bool likelyHeld = !hasPendingSave();
    cancelPendingSave();
    if (historyViewSource_) {
        writeHistory(historyViewSource_(), mode, likelyHeld);
    } else if (historySource_) {
        const TelemetryPersistenceSnapshot snapshot = historySource_();
        writeHistory(historyViewOf(snapshot), mode, likelyHeld);
    }
}

// The same test as isPersistableNetworkTotal. Telling a placeholder name
// folds case and walks graphemes, so each name's answer is kept from one
// save to the next; only the names of the totals at hand are kept.
NetworkTotalMap TelemetryPersistence::persistableTotalsOf(const NetworkTotalMap& totals) {
    QHash<QString, bool> seen;
    NetworkTotalMap kept;
    for (const auto& [key, total] : totals) {
        if (!carriesBytes(total)) {
            continue;
        }
        const auto known = realNetworkNames_.constFind(total.displayName);
        const bool real = known != realNetworkNames_.constEnd() ? *known : namesARealNetwork(total.displayName);
        seen.insert(total.displayName, real);
        if (real) {
            kept.emplace_hint(kept.end(), key, total);
        }
    }
    realNetworkNames_.swap(seen);
    return kept;
}

void TelemetryPersistence::writeHistory(const TelemetryHistoryView& history, SaveMode mode, bool likelyHeld) {
    const NetworkTotalMap totals =
        history.networkTotals ? persistableTotalsOf(*history.networkTotals) : NetworkTotalMap{};
    if (totals.empty() || !filePath_) {
        return;
    }
    // The folder is made when the file cannot be opened without it, not
    // looked for at every save.
    const QString& path = *filePath_;
    // Both optional members are always written, empty when there is nothing.
    static const NetworkUsageBucketsByPeriod kNoBuckets;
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
            return encodeHistory(written, savedAt, sink, writerMemory_);
        } catch (const RecordCodingError& error) {
            qCWarning(zemboLog) << "The usage history cannot be encoded:" << error.what();
            reportSaveFailure();
            return std::nullopt;
        }
    };
    const auto discard = [](std::string_view) {};
    // Whether the file may hold this history already. When nothing asked for
    // a save since the last one it most likely does: the text is only
    // compared, and made again to be written if it differs. Otherwise it goes
    // to the file's stand-in at once and is dropped if it proves the same.
    const bool mayHoldIt = mode == SaveMode::unlessUnchanged && fileContent_ && !unreadableFileFound_ &&
                           QFileInfo(path).size() == fileContent_->fileSize;
    if (mayHoldIt && likelyHeld) {
        const std::optional<FileContent> held = encode(discard);
        if (!held || holdSameHistory(*held, *fileContent_)) {
            return;
        }
    }
    // Compared as it is written, unless compared just now.
    const bool compareWritten = mayHoldIt && !likelyHeld;
    if (unreadableFileFound_) {
        // The unreadable file goes aside only for a history that can take its place.
        if (!encode(discard)) {
            return;
        }
        if (!moveUnreadableFileAside(path)) {
            reportSaveFailure();
            return;
        }
    }
    AtomicFileWriter file(path);
    bool ok = file.open();
    if (!ok && telemetryFileURL()) {
        ok = file.open();
    }
    std::optional<FileContent> content;
    if (ok) {
        content = encode([&](std::string_view piece) { ok = ok && file.write(piece); });
        if (!content) {
            return;  // the previous file stays
        }
    } else if (compareWritten) {
        content = encode(discard);
        if (!content) {
            return;
        }
    }
    if (compareWritten && content && holdSameHistory(*content, *fileContent_)) {
        return;  // the file already holds it
    }
    if (!ok || !file.commit()) {
        // Once for a run of failures (a full disk fails every save).
        if (!std::exchange(saveFailureSaid_, true)) {
            qCWarning(zemboLog).noquote() << "The usage history file cannot be written:" << file.errorString();
        }
        fileContent_.reset();
        reportSaveFailure();
        return;
    }
    saveFailureSaid_ = false;
    fileContent_ = content;
    analytics_.clearFailure(ZemboPostHogEvent::appError);
}

void TelemetryPersistence::reportSaveFailure() {
    analytics_.reportFailure(ZemboPostHogEvent::appError,
                             {{QStringLiteral("category"), QStringLiteral("usage_persistence")}});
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

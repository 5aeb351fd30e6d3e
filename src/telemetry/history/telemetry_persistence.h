#pragma once

#include "analytics/product_analytics.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "telemetry/history/store_records.h"
#include "telemetry/history/telemetry_persistence_snapshot.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zembo {

class TerminationWatcher;

// Whether a network total may be stored in the file: it carries bytes and
// names a real network, not a placeholder such as "Detecting network".
bool isPersistableNetworkTotal(const NetworkTotal& total);

// Keeps the store's history in one JSON file: reads it once at start-up,
// writes it 8 s after the last of a run of save requests, at once on
// will-terminate, always atomically. Load and save failures go to product
// analytics, and a failed save to the log, once per run of failures.
// Everything runs on the main thread.
class TelemetryPersistence : public QObject {
public:
    // Gives the store's current history; the save filters it and stamps savedAt.
    using HistorySource = std::function<TelemetryPersistenceSnapshot()>;
    // The same without copying the history: pointers into the store.
    using HistoryViewSource = std::function<TelemetryHistoryView()>;

    static constexpr double kSaveDelaySeconds = 8.0;
    // A run of requests never postpones a save by more than this after the
    // first request of the run, so steady traffic still reaches the disk.
    static constexpr double kMaximumSaveDeferralSeconds = 120.0;
    static constexpr double kRecentUsageDeltaLifetimeSeconds = 7200.0;
    static constexpr std::size_t kMaximumTrendValues = 36;

    // filePath: where the file lives; absent when the data folder cannot be
    // located (then nothing is read or written).
    TelemetryPersistence(Clock& clock, Scheduler& scheduler, std::optional<QString> filePath,
                         ProductAnalytics& analytics, HistorySource historySource);
    TelemetryPersistence(Clock& clock, Scheduler& scheduler, std::optional<QString> filePath,
                         ProductAnalytics& analytics, HistoryViewSource historyViewSource);
    ~TelemetryPersistence();
    TelemetryPersistence(const TelemetryPersistence&) = delete;
    TelemetryPersistence& operator=(const TelemetryPersistence&) = delete;

    // "Zembo/telemetry-v1.json" under the XDG data directory; absent when
    // that directory is unknown.
    static std::optional<QString> standardFilePath();

    // The file's location, creating its folder when missing (an error there
    // shows up as a failed write later).
    std::optional<QString> telemetryFileURL() const;

    // The decoded file, or absent (no file, or it could not be read or decoded).
    std::optional<TelemetryPersistenceSnapshot> loadTelemetrySnapshot();

    // The history to start from, or absent to start empty: the file's content
    // with placeholder totals dropped, both optional members present (empty
    // when the file had none), deltas older than two hours dropped and at
    // most the last 36 trend values. The store assigns every member from it.
    std::optional<TelemetryPersistenceSnapshot> restoreTelemetryHistory();

    // Asks for a save 8 s from now, replacing a pending one.
    void scheduleSave();
    // Writes the file now and drops any pending save.
    void saveTelemetryHistory();
    // Drops a pending save without writing (the reset does this before
    // deleting the file).
    void cancelPendingSave();
    bool hasPendingSave() const;

    // Saves at once when the application is about to end, unless the file
    // already holds the current history (as read or last written by this
    // object, only the save time apart); the connection ends with this object.
    void observeTermination(TerminationWatcher& watcher);

    // What a file holds, the save time left out: its text's length and hash
    // without the trailing save time, and the size of the whole file.
    struct FileContent {
        qsizetype historyLength = 0;
        std::size_t hash = 0;
        std::size_t secondHash = 0;
        qint64 fileSize = 0;
    };

private:
    enum class SaveMode { always, unlessUnchanged };
    void save(SaveMode mode);
    // likelyHeld: nothing asked for a save since the last one.
    void writeHistory(const TelemetryHistoryView& history, SaveMode mode, bool likelyHeld);
    NetworkTotalMap persistableTotalsOf(const NetworkTotalMap& totals);
    bool moveUnreadableFileAside(const QString& path);
    void reportSaveFailure();

    Clock& clock_;
    Scheduler& scheduler_;
    std::optional<QString> filePath_;
    ProductAnalytics& analytics_;
    HistorySource historySource_;
    HistoryViewSource historyViewSource_;
    ScheduledTaskHandle persistenceTask_;
    // Monotonic time of the first request the pending save carries.
    std::optional<double> pendingSinceUptime_;
    // The last load found a file it could not read: keep it before the
    // first save replaces it.
    bool unreadableFileFound_ = false;
    // The last save failed and the log says so already.
    bool saveFailureSaid_ = false;
    // What the file held when last read or written by this object.
    std::optional<FileContent> fileContent_;
    // Whether each network name of the last save names a real network.
    QHash<QString, bool> realNetworkNames_;
    // Where the file's text is put together, kept from one save to the next.
    history_json::JsonWriterMemory writerMemory_;
};

}  // namespace zembo

#pragma once

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <mutex>

class QSocketNotifier;

namespace zembo {

// The system's time zone, looked up again only when it may have changed: the
// TZ variable differs from the last lookup's, or a file that names the zone
// ("localtime", "timezone" or "TZ" in the configuration folder) was written,
// replaced or removed since, as the kernel tells through an inotify watch on
// the folder. Without the watch every call looks the zone up, as Qt does.
// Safe from any thread.
//
// By default every call reads the watch's queued notices. Once
// readNoticesOnEventLoop() was called, the event loop of that thread reads
// them as they come and a call makes no system call while nothing changed;
// a change then shows from the loop's next turn on.
class SystemTimeZone {
public:
    using Lookup = std::function<QTimeZone()>;

    // folder: where the zone is configured; lookup: how the zone is read.
    explicit SystemTimeZone(
        QString folder = QStringLiteral("/etc"), Lookup lookup = [] { return QTimeZone::systemTimeZone(); });
    ~SystemTimeZone();
    SystemTimeZone(const SystemTimeZone&) = delete;
    SystemTimeZone& operator=(const SystemTimeZone&) = delete;

    QTimeZone current();

    // From now on the notices are read on the calling thread's event loop,
    // for as long as it runs and the application object lives; after that,
    // by every call again.
    void readNoticesOnEventLoop();

private:
    // Opens the watch on first use; under the lock.
    void watchOnce();
    // Stops watching for good; under the lock.
    void closeWatch();
    // Whether a notice about a zone file is queued; reads them all. A watch
    // that broke is closed, and counts as a change.
    bool zoneFilesChanged();
    // Reads the queued notices for the next call; on the event loop.
    void readNotices();

    QString folder_;
    Lookup lookup_;
    std::mutex mutex_;
    int watch_ = -1;
    bool watchTried_ = false;
    bool known_ = false;
    QByteArray tzVariable_;
    QTimeZone zone_;
    // Reads the watch on the event loop; gone with the application object.
    QSocketNotifier* notifier_ = nullptr;
    bool noticed_ = false;  // a zone file changed since the last call
};

}  // namespace zembo

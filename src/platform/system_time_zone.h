#pragma once

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <mutex>

namespace zembo {

// The system's time zone, looked up again only when it may have changed: the
// TZ variable differs from the last lookup's, or a file that names the zone
// ("localtime", "timezone" or "TZ" in the configuration folder) was written,
// replaced or removed since, as the kernel tells through an inotify watch on
// the folder. Without the watch every call looks the zone up, as Qt does.
// Safe from any thread.
class SystemTimeZone {
public:
    using Lookup = std::function<QTimeZone()>;

    // folder: where the zone is configured; lookup: how the zone is read.
    explicit SystemTimeZone(QString folder = QStringLiteral("/etc"),
                            Lookup lookup = [] { return QTimeZone::systemTimeZone(); });
    ~SystemTimeZone();
    SystemTimeZone(const SystemTimeZone&) = delete;
    SystemTimeZone& operator=(const SystemTimeZone&) = delete;

    QTimeZone current();

    // The machine's zone, shared by the whole program.
    static SystemTimeZone& shared();

private:
    // Whether a notice about a zone file is queued; reads them all.
    bool zoneFilesChanged();

    QString folder_;
    Lookup lookup_;
    std::mutex mutex_;
    int watch_ = -1;
    bool watchTried_ = false;
    bool known_ = false;
    QByteArray tzVariable_;
    QTimeZone zone_;
};

}  // namespace zembo

#include "platform/system_time_zone.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace zembo {

SystemTimeZone::SystemTimeZone(QString folder, Lookup lookup)
    : folder_(std::move(folder)), lookup_(std::move(lookup)) {}

SystemTimeZone::~SystemTimeZone() {
    QSocketNotifier* notifier = nullptr;
    {
        std::lock_guard lock(mutex_);
        notifier = std::exchange(notifier_, nullptr);
    }
    delete notifier;
    if (watch_ >= 0) {
        ::close(watch_);
    }
}

bool SystemTimeZone::zoneFilesChanged() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    bool changed = false;
    for (;;) {
        const ssize_t received = ::read(watch_, buffer.data(), buffer.size());
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return changed;
        }
        if (received <= 0) {
            // The watch broke: look the zone up every time from now on.
            closeWatch();
            return true;
        }
        for (ssize_t at = 0; at < received;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            const char* name = event->len > 0 ? event->name : "";
            if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
                // The folder itself went away: nothing more will be heard of it.
                closeWatch();
                return true;
            }
            if ((event->mask & IN_Q_OVERFLOW) != 0 || std::strcmp(name, "localtime") == 0 ||
                std::strcmp(name, "timezone") == 0 || std::strcmp(name, "TZ") == 0) {
                changed = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void SystemTimeZone::closeWatch() {
    if (notifier_) {
        // It stops before the descriptor closes, and goes once it returned
        // from the notice that may be running this.
        notifier_->disconnect();
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    ::close(watch_);
    watch_ = -1;
}

void SystemTimeZone::watchOnce() {
    if (watchTried_) {
        return;
    }
    watchTried_ = true;
    // Watched before the first lookup, so no change between the two is missed.
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0 && ::inotify_add_watch(watch_, QFile::encodeName(folder_).constData(),
                                           IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                               IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
        ::close(watch_);
        watch_ = -1;
    }
}

void SystemTimeZone::readNoticesOnEventLoop() {
    std::lock_guard lock(mutex_);
    watchOnce();
    QCoreApplication* application = QCoreApplication::instance();
    if (watch_ < 0 || notifier_ || !application || application->thread() != QThread::currentThread()) {
        return;
    }
    // Whatever is queued now is read by the next call, as before.
    noticed_ = zoneFilesChanged();
    if (watch_ < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(watch_, QSocketNotifier::Read, application);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { readNotices(); });
    // Gone with the application: the calls read the notices themselves again.
    QObject::connect(notifier_, &QObject::destroyed, [this] {
        std::lock_guard lock(mutex_);
        notifier_ = nullptr;
    });
}

void SystemTimeZone::readNotices() {
    std::lock_guard lock(mutex_);
    if (watch_ >= 0 && zoneFilesChanged()) {
        noticed_ = true;
    }
}

QTimeZone SystemTimeZone::current() {
    std::lock_guard lock(mutex_);
    watchOnce();
    const QByteArray tz = qgetenv("TZ");
    const bool noticed = std::exchange(noticed_, false);
    bool stale = !known_ || watch_ < 0 || tz != tzVariable_ || noticed;
    if (watch_ >= 0 && !notifier_ && zoneFilesChanged()) {
        stale = true;
    }
    if (stale) {
        tzVariable_ = tz;
        zone_ = lookup_();
        known_ = true;
    }
    return zone_;
}

}  // namespace zembo

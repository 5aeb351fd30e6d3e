/*
 * Decides, through a lock file beside the history, whether this process owns the history file.
 * Once it does, it clears what killed saves left behind. Without a history path there is no lock,
 * so claim returns true and holderText is empty.
 */
#include "app/history_owner.h"

#include "analytics/zembo_posthog_sdk_sink.h"
#include "platform/atomic_file_writer.h"
#include "platform/logging.h"
#include "platform/user_defaults.h"

#include <QDir>
#include <QFileInfo>

namespace zembo {

HistoryOwner::HistoryOwner(const std::optional<QString>& historyFilePath, const AppConfig& config)
    : historyFilePath_(historyFilePath), config_(config) {
    if (historyFilePath) {
        // The lock is only made here. It is first tried in claim.
        lock_ = std::make_unique<FileOwnerLock>(FileOwnerLock::lockFilePathFor(*historyFilePath));
    }
}

void HistoryOwner::removeLeftoversOfKilledSaves() const {
    // A save killed mid-way leaves its new file beside the one it was to
    // replace, never to be renamed; each can be as large as the history.
    const auto besideItself = [](const QString& path) {
        const QFileInfo file(path);
        removeLeftoverNewFiles(file.absolutePath(),
                               [name = file.fileName()](const QString& written) { return written == name; });
    };
    // Only reached from claim's owned case, which implies a lock and therefore a history path. The
    // settings file and the analytics storage are cleaned too, since no other copy is running to
    // be writing them.
    besideItself(*historyFilePath_);
    besideItself(UserDefaults::standardFilePath());
    PostHogStorage::inDataFolder(config_).removeLeftoversOfKilledWrites();
}

bool HistoryOwner::claim() {
    if (!lock_) {
        return true;
    }
    // Only another holder makes claim fail. A lock that cannot be taken is logged, and the program
    // runs on unchecked.
    switch (lock_->tryLock()) {
        case FileOwnerLock::State::heldByOther: return false;
        case FileOwnerLock::State::unavailable:
            qCWarning(zemboLog).noquote() << QStringLiteral(
                                                 "Zembo cannot lock its history at %1 (%2); it runs without "
                                                 "checking for another copy")
                                                 .arg(QDir::toNativeSeparators(lock_->path()), lock_->errorText());
            return true;
        case FileOwnerLock::State::owned: removeLeftoversOfKilledSaves(); return true;
        case FileOwnerLock::State::notTried: return true;
    }
    return true;
}

QString HistoryOwner::holderText() const {
    if (!lock_) {
        return {};
    }
    const std::optional<qint64> pid = lock_->ownerProcessId();
    // Example: with pid 4321 the text reads "process 4321 holds the history in", followed by the
    // lock file's folder.
    const QString holder = pid ? QStringLiteral("process %1").arg(*pid) : QStringLiteral("another process");
    return QStringLiteral("%1 holds the history in %2")
        .arg(holder, QDir::toNativeSeparators(QFileInfo(lock_->path()).absolutePath()));
}

}  // namespace zembo

#pragma once

#include "platform/linux/file_owner_lock.h"

#include <QString>
#include <memory>
#include <optional>

namespace zembo {

class AppConfig;

// The history (and the settings beside it) has one writer: the process that
// holds the lock beside the history file. The tray program and zembo-probe
// both take it before they start the core, and keep it for their whole run.
class HistoryOwner {
public:
    // The configuration names where the analytics files are.
    HistoryOwner(const std::optional<QString>& historyFilePath, const AppConfig& config);

    // Whether this process may run: it holds the lock, or there is no history
    // file, or no lock can be made beside it (said in the log; nothing could
    // write a history there either). False: another process holds it.
    // Holding the lock, it first removes what saves of the history, the
    // settings and the analytics files (in their standard places) left when
    // a process was killed in them: no other process writes them then.
    bool claim();
    // The other holder and the folder, for a one-line message.
    QString holderText() const;

private:
    void removeLeftoversOfKilledSaves() const;

    std::optional<QString> historyFilePath_;
    const AppConfig& config_;
    std::unique_ptr<FileOwnerLock> lock_;
};

}  // namespace zembo

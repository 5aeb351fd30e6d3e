#pragma once

#include "platform/desktop_programs.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>

namespace zembo {

// Programs on the search path, started detached with QProcess (an argument
// list, no shell). Items are revealed through the file manager's D-Bus
// interface (org.freedesktop.FileManager1.ShowItems); when no file manager
// answers, the item's folder is opened through the desktop's opener
// instead (xdg-open, whose output stays off the terminal).
class LinuxDesktopPrograms final : public DesktopPrograms {
public:
    using Starter = std::function<bool(const QString& programPath, const QStringList& arguments)>;
    using FolderOpener = std::function<void(const QString& folder)>;

    explicit LinuxDesktopPrograms(QDBusConnection bus = QDBusConnection::sessionBus(), Starter starter = {},
                                  FolderOpener folderOpener = {});

    QString findProgram(const QString& name) const override;
    bool startDetached(const QString& programPath, const QStringList& arguments) override;
    void revealInFileManager(const QString& path) override;
    // Whether a reveal still waits for the file manager's answer.
    bool isRevealing() const { return pendingReveals_ > 0; }

private:
    QDBusConnection bus_;
    Starter starter_;
    FolderOpener folderOpener_;
    // Owns the calls still waiting for an answer, so none outlives this object.
    std::unique_ptr<QObject> pendingCalls_ = std::make_unique<QObject>();
    int pendingReveals_ = 0;
};

}  // namespace zembo

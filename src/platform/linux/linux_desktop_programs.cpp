/*
 * Finds programs by plain name on the search path and starts them through a starter that can be
 * replaced. It reveals a path by calling the file manager's ShowItems over D-Bus and opens the
 * parent folder instead when there is no bus or the call fails. pendingReveals_ counts the calls
 * that are still waiting for an answer.
 */
#include "platform/linux/linux_desktop_programs.h"

#include "platform/linux/desktop_opener.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zembo {

namespace {

// The default starter passes an argument list with no shell and reports whether the program
// started.
bool startProcess(const QString& programPath, const QStringList& arguments) {
    return QProcess::startDetached(programPath, arguments);
}

void openFolderWithDesktop(const QString& folder) { openWithDesktop(folder, OpenedItem::folder); }

}  // namespace

// An empty starter or opener is replaced by the default, so neither member is ever empty.
LinuxDesktopPrograms::LinuxDesktopPrograms(QDBusConnection bus, Starter starter, FolderOpener folderOpener)
    : bus_(std::move(bus)),
      starter_(starter ? std::move(starter) : Starter(&startProcess)),
      folderOpener_(folderOpener ? std::move(folderOpener) : FolderOpener(&openFolderWithDesktop)) {}

// For example "iw" is looked up on the search path, while "/usr/bin/iw" or "" returns an empty
// string.
QString LinuxDesktopPrograms::findProgram(const QString& name) const {
    // Only plain names: a path from anywhere else is not looked up.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        return {};
    }
    return QStandardPaths::findExecutable(name);
}

bool LinuxDesktopPrograms::startDetached(const QString& programPath, const QStringList& arguments) {
    return starter_(programPath, arguments);
}

void LinuxDesktopPrograms::revealInFileManager(const QString& path) {
    // The parent folder of the path: "/home/u/a.txt" gives "/home/u", and a folder path gives the
    // folder that holds it.
    const QString folder = QFileInfo(path).absolutePath();
    auto openFolder = [opener = folderOpener_, folder] { opener(folder); };
    if (!bus_.isConnected()) {
        openFolder();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, here empty.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous: the window must not wait for a file manager to start.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 10000), pendingCalls_.get());
    // Raised here and lowered in the reply handler, so isRevealing stays true until the reply or
    // the 10-second time-out.
    ++pendingReveals_;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, watcher, openFolder = std::move(openFolder)] {
                         --pendingReveals_;
                         // Any error, including the time-out or no file manager on the bus, falls
                         // back to opening the folder; a successful reply opens nothing more.
                         if (QDBusPendingReply<>(*watcher).isError()) {
                             openFolder();
                         }
                         // The handler uses this, and pendingCalls_ owns the watcher, so
                         // destroying this object also deletes the watcher and its connection.
                         watcher->deleteLater();
                     });
}

}  // namespace zembo

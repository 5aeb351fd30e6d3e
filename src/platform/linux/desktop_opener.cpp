/*
 * Runs xdg-open on a target as an unparented child process with every stream sent to the null
 * device. Its outcome is turned into at most one warning and one call of done, false unless the
 * child exits normally with status 0. Exactly one handler reports the end: finished for a child
 * that started, errorOccurred only for a failed start.
 */
#include "platform/linux/desktop_opener.h"

#include "platform/desktop_programs.h"

#include <QProcess>
#include <QStandardPaths>

namespace zembo {

namespace {

// The return after the switch is reached only for a value outside the three enumerators.
QString itemName(OpenedItem item) {
    switch (item) {
        case OpenedItem::link: return QStringLiteral("link");
        case OpenedItem::file: return QStringLiteral("file");
        case OpenedItem::folder: return QStringLiteral("folder");
    }
    return QStringLiteral("item");
}

// xdg-open's documented exit statuses.
QString failureReason(int exitStatus) {
    // Status 1 and any status from 5 up take the default, for example "xdg-open ended with status
    // 1".
    switch (exitStatus) {
        case 2: return QStringLiteral("it does not exist");
        case 3: return QStringLiteral("no program to open it is installed");
        case 4: return QStringLiteral("the program that opens it failed");
        default: return QStringLiteral("xdg-open ended with status %1").arg(exitStatus);
    }
}

void warn(OpenedItem item, const QString& reason) { warnCouldNotOpen(itemName(item), reason); }

}  // namespace

// finish skips an empty callback; both handlers receive a copy, and only one of them ever runs it.
void openWithDesktop(const QString& target, OpenedItem item, std::function<void(bool opened)> done) {
    auto finish = [done = std::move(done)](bool opened) {
        if (done) done(opened);
    };
    // When the search path has no xdg-open, the function warns and reports false without creating
    // a process.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        warn(item, QStringLiteral("xdg-open is not installed"));
        finish(false);
        return;
    }
    // Without a parent: nothing that ends before it may end the child.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({target});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The process itself is the context of the connection, so the connection goes away when the
    // process is deleted.
    QObject::connect(process, &QProcess::finished, process,
                     [process, item, finish](int exitStatus, QProcess::ExitStatus how) {
                         // A crash is reported as "stopped unexpectedly" whatever its exit code,
                         // and it counts as not opened.
                         const bool opened = how == QProcess::NormalExit && exitStatus == 0;
                         if (how != QProcess::NormalExit) {
                             warn(item, QStringLiteral("xdg-open stopped unexpectedly"));
                         } else if (exitStatus != 0) {
                             warn(item, failureReason(exitStatus));
                         }
                         // deleteLater rather than delete, because the process is still emitting
                         // the signal that is being handled.
                         process->deleteLater();
                         finish(opened);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, item, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) {
            return;  // the end is reported by finished
        }
        warn(item, QStringLiteral("xdg-open could not start"));
        process->deleteLater();
        finish(false);
    });
    // Returns at once: the result arrives later on this thread's event loop through one of the two
    // handlers.
    process->start();
}

}  // namespace zembo

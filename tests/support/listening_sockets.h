#pragma once

// The TCP sockets of this process that listen for connections, by inode, as
// the kernel lists them (/proc/net/tcp and tcp6, state 0A), whoever opened
// them: a test takes them before and after what it looks at.

#include <QFile>
#include <QSet>
#include <QString>

#include <filesystem>
#include <system_error>

namespace zembo::testing {

inline QSet<QString> listeningSocketsOfThisProcess() {
    QSet<QString> ours;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const QString target = QString::fromStdString(std::filesystem::read_symlink(entry.path(), error).string());
        if (target.startsWith(QLatin1String("socket:["))) {
            ours.insert(target.mid(8).chopped(1));
        }
    }
    QSet<QString> listening;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        file.readLine();  // the column names
        while (!file.atEnd()) {
            const QList<QByteArray> columns = file.readLine().simplified().split(' ');
            if (columns.size() > 9 && columns[3] == "0A" && ours.contains(QString::fromLatin1(columns[9]))) {
                listening.insert(QString::fromLatin1(columns[9]));
            }
        }
    }
    return listening;
}

}  // namespace zembo::testing

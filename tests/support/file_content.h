#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zembo::testing {

// The bytes of a file as they are on disk, or a marker no file of a test
// holds when it cannot be read.
inline QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace zembo::testing

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

class QFile;

namespace zembo {

// What reading a file of the user's own folders gave. Only a regular file
// is read: a FIFO, a device or a folder in its place would block the read
// or never end, so it counts as unreadable, as does a file that cannot be
// opened or read.
enum class LocalFileStatus { read, missing, unreadable, tooLarge };

struct LocalFile {
    LocalFileStatus status = LocalFileStatus::missing;
    QByteArray bytes;  // the whole file when read, else empty
};

// Reads a regular file of at most maxBytes. The open never blocks (a link
// to a FIFO is opened without waiting for a writer) and no more than
// maxBytes + 1 bytes are ever taken in, whatever the file claims.
LocalFile readLocalFile(const QString& path, qint64 maxBytes);

// Opens a regular file for reading in pieces, under the same rules; null
// with the reason in `status` otherwise.
std::unique_ptr<QFile> openLocalFile(const QString& path, LocalFileStatus* status = nullptr);

}  // namespace zembo

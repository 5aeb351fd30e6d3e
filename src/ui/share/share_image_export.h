#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace zembo {

// Encodes a share card; empty bytes when the encoding failed.
using ShareImageEncoder = std::function<QByteArray(const QImage& image)>;

QByteArray encodeShareJpeg(const QImage& image);  // JPEG at quality 86
QByteArray encodeSharePng(const QImage& image);

struct ShareImageExportOptions {
    // Empty: privateShareFolder().
    QString folder;
    ShareImageEncoder jpeg = encodeShareJpeg;
    ShareImageEncoder png = encodeSharePng;
};

// The folder share images go to: "zembo-share" in the user's runtime
// directory, which the system clears at logout. The shared /tmp would let
// other users read the cards.
QString privateShareFolder();

// "jpg" for bytes that start with the JPEG start-of-image marker, else "png",
// whichever encoder made them.
QString shareImageExtension(const QByteArray& bytes);

// Writes the card as JPEG, or as PNG when JPEG yields nothing, to a new file
// "<baseName>-<UUID>.<jpg|png>" (the UUID upper-case) in a folder readable
// by the user alone, atomically, and returns its path. Any failure (a null
// image, both encodings empty, the folder or the write failing) gives no
// path and no message. Files are never deleted here.
std::optional<QString> exportShareImage(const QImage& image, const QString& baseName,
                                        const ShareImageExportOptions& options = {});

}  // namespace zembo

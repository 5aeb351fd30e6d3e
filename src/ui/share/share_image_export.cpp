/*
 * Turns a finished share card into a file that only the user can read. The image is encoded to
 * JPEG in memory, with PNG as the fallback, and the extension is chosen from the bytes' leading
 * marker. The file is written atomically under a fresh UUID name, in a folder whose permissions
 * are set to owner-only before each write.
 */
#include "ui/share/share_image_export.h"

#include "platform/atomic_file_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QStandardPaths>
#include <QUuid>

namespace zembo {
namespace {

constexpr int kJpegQuality = 86;  // a compression factor of 0.86
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QByteArray encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer fills a memory buffer over bytes. A failed write returns empty bytes, which
    // exportShareImage reads as a cue to try the other encoder.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        return {};
    }
    return bytes;
}

// The folder, created if need be, and closed to everyone but the user.
bool preparePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return false;
    }
    // Permissions are set even when the folder already existed, so a folder made earlier with
    // wider rights is narrowed again, to read, write and enter for the owner only (0700).
    return QFile::setPermissions(folder, kOwnerOnlyFolder);
}

}  // namespace

QByteArray encodeShareJpeg(const QImage& image) { return encode(image, "jpeg", kJpegQuality); }

// Quality -1 leaves the PNG writer at its default.
QByteArray encodeSharePng(const QImage& image) { return encode(image, "png", -1); }

QString privateShareFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/zembo-share");
}

QString shareImageExtension(const QByteArray& bytes) {
    const bool jpeg = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                      static_cast<unsigned char>(bytes[1]) == 0xD8;
    return jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
}

std::optional<QString> exportShareImage(const QImage& image, const QString& baseName,
                                        const ShareImageExportOptions& options) {
    if (image.isNull()) {
        return std::nullopt;
    }
    // An empty encoder function counts like empty output. Without a JPEG encoder the PNG one runs,
    // and with neither the export gives no path.
    QByteArray bytes = options.jpeg ? options.jpeg(image) : QByteArray();
    if (bytes.isEmpty() && options.png) {
        bytes = options.png(image);
    }
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    const QString folder = options.folder.isEmpty() ? privateShareFolder() : options.folder;
    if (!preparePrivateFolder(folder)) {
        return std::nullopt;
    }
    const QString name = baseName + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QLatin1Char('.') + shareImageExtension(bytes);
    const QString path = QDir(folder).filePath(name);
    if (writeFileAtomically(path, bytes, NewFileAccess::ownerOnly)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace zembo

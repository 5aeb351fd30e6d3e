#include "platform/os_release.h"

#include "platform/local_file.h"

#include <QFile>
#include <QList>

namespace zembo {

namespace {

// One value as a shell reads it: a quoted one without its quotes, with the
// escapes of a double-quoted one undone; an unquoted one with its escapes
// undone. Text after the closing quote is ignored.
QString unquoted(const QByteArray& raw) {
    QByteArray value;
    const char quote = raw.startsWith('"') || raw.startsWith('\'') ? raw.front() : '\0';
    for (qsizetype i = quote ? 1 : 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (quote && c == quote) {
            break;
        }
        if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
            value += raw[++i];
            continue;
        }
        value += c;
    }
    return QString::fromUtf8(value);
}

bool isKey(const QByteArray& key) {
    if (key.isEmpty()) {
        return false;
    }
    for (const char c : key) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString OsRelease::displayName() const {
    if (!prettyName.trimmed().isEmpty()) {
        return prettyName.trimmed();
    }
    const QString base = name.trimmed().isEmpty() ? QStringLiteral("Linux") : name.trimmed();
    return versionID.trimmed().isEmpty() ? base : base + QLatin1Char(' ') + versionID.trimmed();
}

OsRelease OsRelease::parse(const QByteArray& text) {
    OsRelease release;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith('#') || equals <= 0) {
            continue;
        }
        const QByteArray key = line.left(equals);
        if (!isKey(key)) {
            continue;
        }
        const QString value = unquoted(line.mid(equals + 1));
        if (key == "NAME" && !value.trimmed().isEmpty()) {
            release.name = value;
        } else if (key == "VERSION_ID") {
            release.versionID = value;
        } else if (key == "PRETTY_NAME") {
            release.prettyName = value;
        }
    }
    return release;
}

OsRelease OsRelease::read(const QString& path) {
    // The file is a few hundred bytes; more is not an os-release file.
    const LocalFile file = readLocalFile(path, 64 * 1024);
    return file.status == LocalFileStatus::read ? parse(file.bytes) : OsRelease{};
}

OsRelease OsRelease::current() {
    for (const QString& path : {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}) {
        if (QFile::exists(path)) {
            return read(path);
        }
    }
    return {};
}

}  // namespace zembo

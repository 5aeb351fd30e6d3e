#pragma once

#include <QByteArray>
#include <QString>

namespace zembo {

// The running system's name and version as its os-release file gives them
// (shell-style KEY=value lines, values optionally quoted).
struct OsRelease {
    QString name = QStringLiteral("Linux");  // NAME; os-release's own default when missing
    QString versionID;                       // VERSION_ID, "12" or "22.04"; may be empty
    QString prettyName;                      // PRETTY_NAME; may be empty

    // What the user reads: PRETTY_NAME, else NAME and VERSION_ID, else NAME.
    QString displayName() const;

    static OsRelease parse(const QByteArray& text);
    // The file's facts; the defaults when it cannot be read.
    static OsRelease read(const QString& path);
    // /etc/os-release, else /usr/lib/os-release.
    static OsRelease current();
};

}  // namespace zembo

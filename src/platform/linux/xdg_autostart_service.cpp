#include "platform/linux/xdg_autostart_service.h"

#include "platform/atomic_file_writer.h"
#include "platform/local_file.h"
#include "platform/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zembo {

namespace {

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

// One argument of an Exec line: quoted, with the quoting escapes, "%"
// doubled for the field codes and backslashes doubled for the string
// escapes. Quoting first: a reader undoes the string escapes before it
// unquotes.
QString quotedArgument(const QString& text) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

}  // namespace

XdgAutostartService::XdgAutostartService(QString autostartDirectory)
    : directory_(autostartDirectory.isEmpty() ? standardAutostartDirectory() : std::move(autostartDirectory)) {}

QString XdgAutostartService::standardAutostartDirectory() {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory specification ignores a relative value.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome)) {
        configHome = QDir::homePath() + QStringLiteral("/.config");
    }
    return configHome + QStringLiteral("/autostart");
}

QString XdgAutostartService::entryPath() const { return directory_ + QLatin1Char('/') + kEntryFileName; }

LoginItemStatus XdgAutostartService::status() const {
    const LocalFile entry = readLocalFile(entryPath(), kMaxEntryBytes);
    if (entry.status == LocalFileStatus::missing) {
        return LoginItemStatus::notRegistered;
    }
    // Not a regular file, unreadable or too long: no entry of ours.
    if (entry.status != LocalFileStatus::read) {
        return LoginItemStatus::notFound;
    }
    const QByteArray& text = entry.bytes;
    bool inMainGroup = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true")) ||
            (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))) {
            return LoginItemStatus::requiresApproval;
        }
    }
    return LoginItemStatus::enabled;
}

std::optional<QString> XdgAutostartService::execArgument(const QString& programPath) {
    if (programPath.isEmpty() || !programPath.startsWith(QLatin1Char('/')) || hasControlCharacter(programPath)) {
        return std::nullopt;
    }
    return quotedArgument(programPath);
}

std::optional<QString> XdgAutostartService::execLine(const QString& programPath) {
    const auto program = execArgument(programPath);
    if (!program || !programPath.contains(QLatin1Char('%'))) {
        return program;
    }
    // GLib (2.74 at least) looks for the program under its name as written,
    // "%%" and all, and refuses the entry when nothing has that name. So a
    // path with "%" goes to a shell as its $0, run as it is, never read as
    // script.
    return QStringLiteral("/bin/sh -c %1 %2").arg(quotedArgument(QStringLiteral("exec \"$0\"")), *program);
}

std::optional<QString> XdgAutostartService::entryText(const QString& programPath) {
    const auto exec = execLine(programPath);
    if (!exec) return std::nullopt;
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Zembo\n"
               "Comment=Network usage and speed in the system tray\n"
               "Exec=%1\n"
               "Icon=app.zembo.Zembo\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(*exec);
}

std::optional<QString> XdgAutostartService::registerItem(const QString& programPath) {
    const auto text = entryText(programPath);
    if (!text) {
        return QStringLiteral("the program path cannot be written in an autostart entry: %1")
            .arg(escapeControlCharacters(programPath));
    }
    if (!QDir().mkpath(directory_)) {
        return QStringLiteral("cannot create %1").arg(directory_);
    }
    // A link in the entry's place is replaced, never written through.
    if (const auto error = writeFileAtomically(entryPath(), text->toUtf8())) {
        return QStringLiteral("cannot write %1: %2").arg(entryPath(), *error);
    }
    return std::nullopt;
}

std::optional<QString> XdgAutostartService::unregisterItem() {
    QFile file(entryPath());
    // Nothing there (not even a link to nothing): the program already does
    // not start at login, which is all that was asked.
    if (!file.exists() && !QFileInfo(entryPath()).isSymLink()) {
        return std::nullopt;
    }
    if (!file.remove()) {
        return QStringLiteral("cannot remove %1: %2").arg(entryPath(), file.errorString());
    }
    return std::nullopt;
}

}  // namespace zembo

#pragma once

#include "platform/login_item_service.h"

#include <QString>
#include <optional>

namespace zembo {

// The login item as an XDG autostart entry: a desktop entry named after
// the application in "$XDG_CONFIG_HOME/autostart", which the desktop
// session starts at login. The entry exists: enabled; it exists but the
// user switched it off in the desktop's settings (Hidden, or GNOME's
// X-GNOME-Autostart-enabled false): requires approval, as the program must
// not switch it back on; it cannot be read: not found (registering writes
// it anew). Files are replaced atomically, and a link in the entry's place
// is replaced by the entry, never written through.
class XdgAutostartService final : public LoginItemService {
public:
    static inline const QString kEntryFileName = QStringLiteral("app.zembo.Zembo.desktop");
    // An entry longer than this is not read, and counts as one that cannot
    // be read; ours hold a few hundred bytes.
    static constexpr qint64 kMaxEntryBytes = 64 * 1024;

    // autostartDirectory empty: "autostart" under $XDG_CONFIG_HOME (~/.config when unset).
    explicit XdgAutostartService(QString autostartDirectory = {});

    LoginItemStatus status() const override;
    std::optional<QString> registerItem(const QString& programPath) override;
    std::optional<QString> unregisterItem() override;

    QString entryPath() const;
    static QString standardAutostartDirectory();

    // The program path as one argument of an Exec line: quoted, with the
    // quoting escapes, "%" doubled for the field codes and backslashes
    // doubled for the string escapes. None for a path the format cannot
    // hold: empty, relative, or with a control character.
    static std::optional<QString> execArgument(const QString& programPath);
    // The Exec value that starts the program: its path as above, and for a
    // path with "%" that path as the argument of a shell that runs it, so
    // that GLib's reader finds the program too. None as above.
    static std::optional<QString> execLine(const QString& programPath);
    // The whole entry for the program, or none as above.
    static std::optional<QString> entryText(const QString& programPath);

private:
    QString directory_;
};

}  // namespace zembo

#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zembo {

// One program to start for the user: its name (looked up on the search
// path) and its arguments. Never run through a shell.
struct ProgramLaunch {
    QString program;
    QStringList arguments;

    bool operator==(const ProgramLaunch&) const = default;
};

// The desktop's own programs: the file manager and the installed tools the
// settings window opens (a system monitor, the desktop's settings pages).
class DesktopPrograms {
public:
    virtual ~DesktopPrograms() = default;
    // The absolute path of the installed program of that name, or empty.
    virtual QString findProgram(const QString& name) const = 0;
    // Starts the program on its own, detached; false when it did not start.
    virtual bool startDetached(const QString& programPath, const QStringList& arguments) = 0;
    // Shows the item selected in the desktop's file manager. Failures are
    // not reported: the caller has nothing to tell the user.
    virtual void revealInFileManager(const QString& path) = 0;
};

// Starts the first candidate whose program is installed, in the list's
// order; returns it, or nothing when none is installed or it did not start.
// Later candidates are never tried once one is found.
std::optional<ProgramLaunch> startFirstInstalled(DesktopPrograms& programs,
                                                 const std::vector<ProgramLaunch>& candidates);

// The one warning for something the user asked to open that nothing could
// open ("link", "notification settings"), with the reason:
// "Zembo could not open the <what>: <reason>."
void warnCouldNotOpen(const QString& what, const QString& reason);

}  // namespace zembo

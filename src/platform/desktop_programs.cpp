/*
 * Starts installed desktop programs by trying candidates in order, and writes the single warning
 * used when something cannot be opened.
 */
#include "platform/desktop_programs.h"

#include "platform/logging.h"

namespace zembo {

std::optional<ProgramLaunch> startFirstInstalled(DesktopPrograms& programs,
                                                 const std::vector<ProgramLaunch>& candidates) {
    for (const ProgramLaunch& candidate : candidates) {
        const QString path = programs.findProgram(candidate.program);
        if (path.isEmpty()) {
            continue;
        }
        // A start failure ends the search; later installed candidates are not tried.
        if (!programs.startDetached(path, candidate.arguments)) {
            return std::nullopt;
        }
        return candidate;
    }
    return std::nullopt;
}

void warnCouldNotOpen(const QString& what, const QString& reason) {
    // noquote() keeps the logged message from being wrapped in quotation marks.
    qCWarning(zemboLog).noquote() << QStringLiteral("Zembo could not open the %1: %2.").arg(what, reason);
}

}  // namespace zembo

// zembo-gallery --out DIR [--scale 2] [--list] [NAME...]   (also --help, --version)
// Renders named states of the views to PNG files offscreen, in light and
// dark, with animations off. NAME is a state ("controls/stat-tile-plain"), an area
// ("kit") or a prefix ending in '-' or '/'; none renders everything.
#include "analytics/application_info.h"
#include "gallery_registry.h"
#include "platform/command_line.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is built, so the offscreen default has to be set
    // first; a non-empty value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zembo::ProgramCommandLine commandLine(QStringLiteral("zembo-gallery"),
                                          zembo::ApplicationInfo::current().shortVersionOr(QStringLiteral("0.0.0")),
                                          QStringLiteral("Renders the views' named states to PNG files."));
    QCommandLineParser& parser = commandLine.parser();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the PNG files."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("Device pixel ratio (1 or 2)."),
                                         QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("Print the state names and exit."));
    parser.addOptions({outOption, scaleOption, listOption});
    commandLine.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("States, areas or prefixes to render."),
                                      QStringLiteral("[NAME...]"));
    // A status in the result ends the run at once with that code.
    if (const auto status = commandLine.process(QCoreApplication::arguments())) {
        return *status;
    }

    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto& registry = zembo::gallery::registry();
    QStringList unknown;
    // Unknown names are checked before --list, so listing with a name that matches nothing still
    // exits with 2.
    const auto states = registry.select(parser.positionalArguments(), &unknown);
    if (!unknown.isEmpty()) {
        err << "zembo-gallery: no state matches " << unknown.join(QStringLiteral(", ")) << "\n";
        return 2;
    }
    // Listing needs no output folder, so it is handled before --out is checked.
    if (parser.isSet(listOption)) {
        for (const auto* state : states) out << state->name << "\n";
        return 0;
    }
    if (!parser.isSet(outOption)) {
        err << "zembo-gallery: --out DIR is required\n";
        return 2;
    }
    bool scaleOk = false;
    // The value has to parse as a number from 1 to 4. Fractions pass, so 1.5 gives files ending
    // "@1.5x", while "two" fails to parse and exits with 2.
    const double scale = parser.value(scaleOption).toDouble(&scaleOk);
    if (!scaleOk || scale < 1.0 || scale > 4.0) {
        err << "zembo-gallery: --scale takes a number from 1 to 4\n";
        return 2;
    }
    const QDir dir(parser.value(outOption));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir.path())) {
        err << "zembo-gallery: cannot create " << dir.path() << "\n";
        return 1;
    }
    int failures = 0;
    // Each state is drawn twice, light then dark. A file that cannot be saved is reported and
    // counted but does not stop the rest, and any failure makes the exit code 1; code 2 is used
    // for the usage errors above.
    for (const auto* state : states) {
        for (const auto scheme : {zembo::ColorScheme::light, zembo::ColorScheme::dark}) {
            const QString path = dir.filePath(zembo::gallery::fileName(*state, scheme, scale));
            if (!zembo::gallery::render(*state, scheme, scale).save(path, "PNG")) {
                err << "zembo-gallery: cannot write " << path << "\n";
                ++failures;
                continue;
            }
            out << path << "\n";
        }
    }
    return failures == 0 ? 0 : 1;
}

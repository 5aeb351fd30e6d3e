// zembo-probe: the real program on the real machine, without a window.
// Prints each published telemetry value as one JSON line on standard output.
//   --ticks N   stop after N published values
//   --quiet     print nothing (measuring the program's own cost)
//   --help, --version
// SIGTERM, SIGINT and SIGHUP save the history and end the program. It does
// not run while another program (zembo) holds the history.
#include "analytics/application_info.h"
#include "app/app_core.h"
#include "app/history_owner.h"
#include "platform/app_config.h"
#include "platform/command_line.h"
#include "platform/termination_watcher.h"
#include "store/telemetry_store_interface.h"
#include "telemetry/model/telemetry_json.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using namespace zembo;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zembo-probe"));
    ProgramCommandLine commandLine(QStringLiteral("zembo-probe"),
                                   ApplicationInfo::current().shortVersionOr(QStringLiteral("0.0.0")),
                                   QStringLiteral("Runs the telemetry store and prints each telemetry value as JSON."));
    QCommandLineParser& parser = commandLine.parser();
    QCommandLineOption ticksOption(QStringLiteral("ticks"), QStringLiteral("Stop after N telemetry values."),
                                   QStringLiteral("N"));
    parser.addOption(ticksOption);
    QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Print no telemetry values."));
    parser.addOption(quietOption);
    if (const auto status = commandLine.process(QCoreApplication::arguments())) {
        return *status;
    }
    const bool quiet = parser.isSet(quietOption);
    long long maxTicks = -1;
    if (parser.isSet(ticksOption)) {
        bool ok = false;
        maxTicks = parser.value(ticksOption).toLongLong(&ok);
        if (!ok || maxTicks < 1) {
            std::fprintf(stderr, "zembo-probe: --ticks takes a whole number of at least 1\n");
            return 2;
        }
    }

    // The history has one writer: beside a running zembo (or another probe)
    // the probe does not run at all.
    const AppConfig config;
    HistoryOwner historyOwner(AppCore::standardHistoryFilePath(), config);
    if (!historyOwner.claim()) {
        const QByteArray line =
            QStringLiteral("zembo-probe: %1; stop that program first\n").arg(historyOwner.holderText()).toLocal8Bit();
        std::fputs(line.constData(), stderr);
        return 1;
    }

    int status = 0;
    {
        // No login-item service: a developer tool never registers itself to start at login.
        AppCore core(AppCore::Options{.config = &config});
        TerminationWatcher& watcher = core.terminationWatcher();
        long long printed = 0;
        QObject::connect(&core.store(), &TelemetryStoreInterface::telemetryChanged, &app, [&] {
            if (maxTicks > 0 && printed >= maxTicks) return;
            if (!quiet) {
                const std::string line = telemetryToJson(core.store().telemetry()).dump();
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            }
            ++printed;
            if (maxTicks > 0 && printed >= maxTicks) {
                // Save before leaving, as a quit would.
                QTimer::singleShot(0, &app, [&watcher] { watcher.trigger(); });
            }
        });
        core.launch();
        // Analytics flushes and the store saves on the same notice first; then the program ends.
        QObject::connect(
            &watcher, &TerminationWatcher::willTerminate, &app, [] { QCoreApplication::exit(0); },
            Qt::QueuedConnection);
        status = app.exec();
    }
    // Saved, and the core is gone: end without waiting for a provider
    // lookup's host name.
    endProcessNow(status);
}

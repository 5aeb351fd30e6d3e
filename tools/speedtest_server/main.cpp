// A local stand-in for the speed-test service, for tests and benchmarks.
//
//   zembo-speedtest-server [--host 127.0.0.1] [--port 8080] [--delay-ms N]
//                          [--rule RULE]... [--log]   (also --help, --version)
//
// RULE: "path=/__down,connection=2,status=503", "path=/cdn-cgi/trace,nth=3,stall",
// "path=/__down,empty", "path=/__up,hold=0.5". With --log every request is
// printed as one JSON line. Runs until SIGINT or SIGTERM.
#include "platform/command_line.h"
#include "speed_test_server.h"

#include <QCommandLineParser>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

// This flag is set only by the signal handler and polled by the main loop; volatile sig_atomic_t
// is the type a handler may write.
volatile std::sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }

// Used for every argument rejected below: it prints the message to standard error and returns the
// usage-error exit code.
int refuse(const QString& fault) {
    std::cerr << "zembo-speedtest-server: " << fault.toStdString() << "\n";
    return zembo::ProgramCommandLine::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    zembo::ProgramCommandLine commandLine(QStringLiteral("zembo-speedtest-server"), QStringLiteral(ZEMBO_VERSION),
                                          QStringLiteral("A local stand-in for the speed-test service."));
    QCommandLineParser& parser = commandLine.parser();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0 picks one)."),
                                        QStringLiteral("PORT"), QStringLiteral("8080"));
    const QCommandLineOption delayOption(QStringLiteral("delay-ms"),
                                         QStringLiteral("Hold every answer this many milliseconds."),
                                         QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption ruleOption(
        QStringLiteral("rule"),
        QStringLiteral("A scripted answer, such as path=/__down,connection=2,status=503 (repeatable)."),
        QStringLiteral("RULE"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Print every request as one JSON line."));
    parser.addOptions({hostOption, portOption, delayOption, ruleOption, logOption});
    // When process returns a status, main exits with it and never starts the server.
    if (const auto status = commandLine.process(zembo::ProgramCommandLine::argumentList(argc, argv))) {
        return *status;
    }

    const std::string host = parser.value(hostOption).toStdString();
    bool ok = false;
    const int port = parser.value(portOption).toInt(&ok);
    // toInt fails on anything that is not a number. The range admits 0, which has the server pick
    // a free port.
    if (!ok || port < 0 || port > 65535) {
        return refuse(QStringLiteral("--port takes a whole number from 0 to 65535"));
    }
    zembo::SpeedTestServerOptions options;
    const double delayMs = parser.value(delayOption).toDouble(&ok);
    // Written as !(delayMs >= 0.0) so that NaN is refused along with negatives.
    if (!ok || !(delayMs >= 0.0)) {
        return refuse(QStringLiteral("--delay-ms takes a number of at least 0"));
    }
    // Converts milliseconds to seconds: --delay-ms 250 holds each answer 0.25 s.
    options.delaySeconds = delayMs / 1000.0;
    for (const QString& text : parser.values(ruleOption)) {
        // The first rule that fails to parse ends the program. Rules keep their command-line
        // order, which matters because the server uses the first one that matches.
        auto rule = zembo::SpeedTestServerRule::parse(text.toStdString());
        if (!rule) {
            return refuse(QStringLiteral("bad rule: ") + text);
        }
        options.rules.push_back(*rule);
    }
    const bool logRequests = parser.isSet(logOption);

    zembo::SpeedTestServer server(options);
    // The log sink runs on the server's worker threads. This mutex keeps their JSON lines and the
    // listening line below from interleaving.
    std::mutex outputMutex;
    if (logRequests) {
        server.setLogSink([&outputMutex](const zembo::SpeedTestServerLogEntry& entry) {
            std::lock_guard lock(outputMutex);
            std::cout << entry.toJson() << std::endl;
        });
    }
    // The handlers only set gStop. The loop below notices within 100 ms and stops the server
    // outside any handler.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (!server.start(host, port)) {
        std::cerr << "zembo-speedtest-server: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    {
        std::lock_guard lock(outputMutex);
        // endl flushes the line, so a process reading the pipe sees the address as soon as the
        // server runs, including the port picked for --port 0.
        std::cout << "listening on " << server.baseURL() << std::endl;
    }
    while (!gStop) {
        ::usleep(100 * 1000);
    }
    server.stop();
    return 0;
}

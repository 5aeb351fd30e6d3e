// A local stand-in for the speed-test service, for tests and benchmarks.
//
//   zembo-speedtest-server [--host 127.0.0.1] [--port 8080] [--delay-ms N]
//                          [--rule RULE]... [--log]
//
// RULE: "path=/__down,connection=2,status=503", "path=/cdn-cgi/trace,nth=3,stall",
// "path=/__down,empty", "path=/__up,hold=0.5". With --log every request is
// printed as one JSON line. Runs until SIGINT or SIGTERM.
#include "speed_test_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }

int usage() {
    std::cerr << "usage: zembo-speedtest-server [--host ADDRESS] [--port PORT] [--delay-ms MS] "
                 "[--rule RULE]... [--log]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 8080;
    bool logRequests = false;
    zembo::SpeedTestServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        try {
            if (arg == "--host" && hasValue) {
                host = argv[++i];
            } else if (arg == "--port" && hasValue) {
                port = std::stoi(argv[++i]);
            } else if (arg == "--delay-ms" && hasValue) {
                options.delaySeconds = std::stod(argv[++i]) / 1000.0;
            } else if (arg == "--rule" && hasValue) {
                auto rule = zembo::SpeedTestServerRule::parse(argv[++i]);
                if (!rule) {
                    std::cerr << "bad rule: " << argv[i] << "\n";
                    return 2;
                }
                options.rules.push_back(*rule);
            } else if (arg == "--log") {
                logRequests = true;
            } else {
                return usage();
            }
        } catch (...) {
            return usage();
        }
    }

    zembo::SpeedTestServer server(options);
    std::mutex outputMutex;
    if (logRequests) {
        server.setLogSink([&outputMutex](const zembo::SpeedTestServerLogEntry& entry) {
            std::lock_guard lock(outputMutex);
            std::cout << entry.toJson() << std::endl;
        });
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (!server.start(host, port)) {
        std::cerr << "cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    {
        std::lock_guard lock(outputMutex);
        std::cout << "listening on " << server.baseURL() << std::endl;
    }
    while (!gStop) {
        ::usleep(100 * 1000);
    }
    server.stop();
    return 0;
}

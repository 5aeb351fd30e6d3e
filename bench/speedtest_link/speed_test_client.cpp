// Runs the speed test's latency, download and upload stages against a given
// service address and prints the figures as one JSON object:
//
//   zembo-speedtest-client --base-url http://10.0.0.1:8080
//       [--download-seconds 5.5] [--upload-seconds 3.5] [--skip-latency]
//       [--skip-download] [--skip-upload]
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "speedtest/speed_test_figures.h"
#include "speedtest/speed_test_transport.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

using namespace zembo;

namespace {

// Gives the JSON its name for each error case; a value that matches no case falls through the
// switch to "unknown".
const char* errorName(SpeedTestError error) {
    switch (error) {
        case SpeedTestError::cancelled: return "cancelled";
        case SpeedTestError::cannotLoadFromNetwork: return "cannotLoadFromNetwork";
        case SpeedTestError::badServerResponse: return "badServerResponse";
        case SpeedTestError::timedOut: return "timedOut";
        case SpeedTestError::transportFailure: return "transportFailure";
        case SpeedTestError::unreachable: return "unreachable";
    }
    return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString baseURL;
    SpeedTestTimings timings;
    bool latency = true, download = true, upload = true;
    const QStringList args = app.arguments();
    // A flag that takes a value consumes the next argument, so a value flag given last, or any
    // argument not listed, prints the usage and exits with 2 before any network work.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--base-url" && hasValue) {
            baseURL = args[++i];
        } else if (arg == "--download-seconds" && hasValue) {
            timings.downloadDuration = args[++i].toDouble();
        } else if (arg == "--upload-seconds" && hasValue) {
            timings.uploadDuration = args[++i].toDouble();
        } else if (arg == "--skip-latency") {
            latency = false;
        } else if (arg == "--skip-download") {
            download = false;
        } else if (arg == "--skip-upload") {
            upload = false;
        } else {
            std::cerr << "usage: zembo-speedtest-client --base-url URL [--download-seconds S] "
                         "[--upload-seconds S] [--skip-latency] [--skip-download] [--skip-upload]\n";
            return 2;
        }
    }
    // The address reaches the transport only through this config entry, and its validity is judged
    // from the transport's parsed `baseURL()`, so an unusable address stops the run here with exit
    // code 2.
    AppConfig config{{{AppConfig::kSpeedTestBaseURL, baseURL}}};
    SpeedTestTransport transport(config, SystemClock::shared(), QtScheduler::shared(), SystemRandom::shared(), timings);
    if (!transport.baseURL().isValid()) {
        std::cerr << "not an http or https address\n";
        return 2;
    }

    nlohmann::ordered_json out;
    // Stays 0 when download is skipped, and is passed to the upload measurement as it stands.
    double downloadMbps = 0.0;
    // The last stage quits the event loop on every path, at once when skipped or from its
    // completion callback, so `app.exec()` returns and the JSON gets printed.
    auto runUpload = [&] {
        if (!upload) {
            app.quit();
            return;
        }
        transport.measureUpload(nullptr, downloadMbps, nullptr, [&](SpeedTestRateOutcome outcome) {
            out["uploadMbps"] = outcome.rateMbps;
            if (outcome.error) {
                out["uploadError"] = errorName(*outcome.error);
            }
            app.quit();
        });
    };
    // Stages chain through completion callbacks, latency then download then upload, and a skipped
    // stage calls the next one directly.
    auto runDownload = [&] {
        if (!download) {
            runUpload();
            return;
        }
        transport.measureDownload(nullptr, nullptr, [&](SpeedTestRateOutcome outcome) {
            downloadMbps = outcome.rateMbps;
            out["downloadMbps"] = outcome.rateMbps;
            if (outcome.error) {
                out["downloadError"] = errorName(*outcome.error);
            }
            runUpload();
        });
    };
    // Posting delays the first stage until `app.exec()` runs the loop; the callbacks capture
    // locals by reference, which stay alive because `main` does not return before the loop ends.
    QtScheduler::shared().post([&] {
        if (!latency) {
            runDownload();
            return;
        }
        transport.measureLatency(nullptr, [&](std::vector<double> samples) {
            out["latencySamplesMS"] = samples;
            out["pingMS"] = computePing(samples);
            out["jitterMS"] = computeJitter(samples);
            runDownload();
        });
    });
    // `ordered_json` keeps keys in insertion order, so latency fields come before download and
    // upload ones. The exit code is 0 even when a stage failed; failures show only as `...Error`
    // keys.
    app.exec();
    std::cout << out.dump() << std::endl;
    return 0;
}

#pragma once

#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "speed_test_server.h"
#include "speedtest/speed_test_engine.h"
#include "speedtest/speed_test_transport.h"

#include <memory>

namespace zembo::testing {

// The real speed-test transport against the local speed-test server on
// 127.0.0.1, on the real event loop and clock, with short transfer stages.
// Programs that use it link zembo_speedtest_server.
struct LoopbackSpeedTestEngine {
    LoopbackSpeedTestEngine() {
        started = server.start("127.0.0.1", 0);
        server.setOptions(SpeedTestServerOptions{0.005, {}, 1'000'000'000});
        config = std::make_unique<AppConfig>(
            std::map<QString, QString>{{AppConfig::kSpeedTestBaseURL, QString::fromStdString(server.baseURL())}});
        SpeedTestTimings timings;
        timings.downloadDuration = 0.4;
        timings.uploadDuration = 0.3;
        transport = std::make_unique<SpeedTestTransport>(*config, SystemClock::shared(), QtScheduler::shared(),
                                                         SystemRandom::shared(), timings);
        engine = std::make_unique<TransportSpeedTestEngine>(*transport);
    }

    bool started = false;
    // Declared first, so the transport goes first and the server does not
    // wait for its kept-alive connections.
    SpeedTestServer server;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<SpeedTestTransport> transport;
    std::unique_ptr<TransportSpeedTestEngine> engine;
};

}  // namespace zembo::testing

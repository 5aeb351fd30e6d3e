// The speed-test views: the live gauge at 0, mid and full scale, the start
// card, the running and the successful dial, the result view with its share
// button before and after a share, and the Realtime mode switcher.
#include "gallery_registry.h"

#include "ui/speedtest/realtime_speed_mode_switcher.h"
#include "ui/speedtest/speed_gauge.h"
#include "ui/speedtest/speed_test_result_view.h"
#include "ui/speedtest/speed_test_running_dial.h"
#include "ui/speedtest/speed_test_start_card.h"

#include <QWidget>

namespace {

using namespace zembo;

// The gauge's frame sits 30 down in the picture; its ring reaches above it.
std::unique_ptr<QWidget> gaugeAt(double speed, double scale) {
    // The host owns the gauge as its Qt child, so the returned pointer deletes both.
    auto host = std::make_unique<QWidget>();
    auto* gauge = new SpeedGauge(speed, scale, 0, 1.5, 34, speed_gauge::kActiveTickColor, host.get());
    // The frame is 360 wide and starts 30 down, inside the 360 by 230 picture registered below.
    gauge->setGeometry(SpeedGauge::geometryForFrame(QRect(0, 30, 360, static_cast<int>(speed_gauge::kHeight))));
    return host;
}

// Both dials share a ceiling of 100; only the speed, status text and check mark vary between
// entries.
std::unique_ptr<QWidget> dial(double mbps, const QString& status, bool check) {
    auto view = std::make_unique<SpeedTestRunningDial>();
    view->setCeiling(100);
    view->setDisplayedSpeed(mbps);
    view->setStatus(status);
    view->setShowsCheck(check);
    return view;
}

// One result value feeds both the result and result-shared entries, so those two pictures differ
// only in the share flag.
const SpeedTestResult kResult{245.3, 18.74, 12, 3, Date(800'000'000)};

}  // namespace

ZEMBO_GALLERY_AREA(speedtest) {
    const QSize gauge(360, 230);
    // Each gauge entry builds a fresh widget per call from a speed and a scale: 0 of 100, 50 of
    // 200, and 1234 against a scale of 940.
    registry.add(QStringLiteral("speedtest/gauge-zero"), gauge, [] { return gaugeAt(0, 100); });
    registry.add(QStringLiteral("speedtest/gauge-mid"), gauge, [] { return gaugeAt(50, 200); });
    registry.add(QStringLiteral("speedtest/gauge-full"), gauge, [] { return gaugeAt(1234, 940); });

    const QSize face(360, 330);
    // The start card, the two dials and the three result views are all drawn at the same 360 by
    // 330 size.
    registry.add(QStringLiteral("speedtest/start-card"), face, [] { return std::make_unique<SpeedTestStartCard>(); });
    registry.add(QStringLiteral("speedtest/running-dial"), face,
                 [] { return dial(37.4, QStringLiteral("Measuring download..."), false); });
    registry.add(QStringLiteral("speedtest/success-dial"), face,
                 [] { return dial(245.3, QStringLiteral("Success"), true); });
    registry.add(QStringLiteral("speedtest/result"), face,
                 [] { return std::make_unique<SpeedTestResultView>(kResult, false); });
    registry.add(QStringLiteral("speedtest/result-shared"), face,
                 [] { return std::make_unique<SpeedTestResultView>(kResult, true); });
    registry.add(QStringLiteral("speedtest/result-gigabit"), face, [] {
        return std::make_unique<SpeedTestResultView>(SpeedTestResult{1234, 40, 1234, 0, Date(0)}, false);
    });
    // Registers two entries, "speedtest/speed-mode-realtime" and
    // "speedtest/speed-mode-speed-test", each 58 by 95; the switcher's callback ignores the chosen
    // mode.
    for (const auto mode : {RealtimeSpeedMode::realtime, RealtimeSpeedMode::speedTest}) {
        registry.add(
            QStringLiteral("speedtest/speed-mode-") +
                (mode == RealtimeSpeedMode::realtime ? QStringLiteral("realtime") : QStringLiteral("speed-test")),
            QSize(58, 95),
            [mode] { return gallery::row({new RealtimeSpeedModeSwitcher(mode, [](RealtimeSpeedMode) {})}); });
    }
}

// bench_wake_floor: what a bare Qt Core program that reads the interface
// counters every two seconds, and does nothing else, costs on this host. It
// reads them through the headless program's own rtnetlink reader, on the same
// precise two-second timer. idle_probe.sh runs it beside zembo-probe for the
// same time, so the probe's CPU can be read against what the host charges for
// a Qt start and the same wakes: on a virtual machine that share swings with
// the host's load. It runs until SIGTERM ends it.
#include "platform/linux/rtnetlink_interfaces.h"
#include "store/network_telemetry_store.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <cmath>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    zembo::RtnetlinkInterfaces interfaces;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &app, [&interfaces] { (void)interfaces.enumerateInterfaces(); });
    // The store's own cadence, so the floor keeps waking as the program does.
    timer.start(static_cast<int>(std::lround(zembo::NetworkTelemetryStore::kTickIntervalSeconds * 1000.0)));
    (void)interfaces.enumerateInterfaces();
    return app.exec();
}

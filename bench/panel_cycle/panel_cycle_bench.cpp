// Memory over panel openings. The tray program's shell (tray icon, popup,
// shared view state) with the real panel, on the real store with a
// three-year history, fed by a wired link whose counters move (traffic),
// and the program's own analytics services; offscreen. The panel opens and
// closes N times as the user does it (a click outside closes it), the store
// ticking once while it is open and once while it is closed. After a
// warm-up, the resident set and the heap in use are read before and after,
// and their growth is printed per 1000 cycles. Memory that each opening
// keeps and never uses again shows up here; a leak checker does not see it,
// since it is still reachable.
//   bench_panel_cycle [--cycles N] [--warmup N] [--days D] [--view usage|speed|breakdown]
//                     [--dwell MS] [--switch on]
// --dwell: real time the panel stays open, and closed (animations run);
// --switch on: each opening shows the next view.
#include "panel_program.h"

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace zembo::bench {
namespace {

struct Memory {
    double residentKB = 0;
    double heapKB = 0;
};

Memory memoryNow() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    const struct mallinfo2 heap = mallinfo2();
    return {static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0,
            static_cast<double>(heap.uordblks + heap.hblkhd) / 1024.0};
}

struct Options {
    int cycles = 1000;
    int warmup = 200;
    int days = 3 * 365;
    QString view = QStringLiteral("usage");
    // Real time the panel stays open, and closed, in each cycle.
    int dwellMs = 0;
    // Each opening shows the next view.
    bool switchViews = false;
};

Options parse(const QStringList& arguments) {
    Options options;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        const QString& value = arguments[i + 1];
        if (name == QLatin1String("--cycles"))
            options.cycles = std::max(1, value.toInt());
        else if (name == QLatin1String("--warmup"))
            options.warmup = std::max(0, value.toInt());
        else if (name == QLatin1String("--days"))
            options.days = std::max(1, value.toInt());
        else if (name == QLatin1String("--view"))
            options.view = value;
        else if (name == QLatin1String("--dwell"))
            options.dwellMs = std::max(0, value.toInt());
        else if (name == QLatin1String("--switch"))
            options.switchViews = value == QLatin1String("on");
    }
    return options;
}

int run(const Options& options) {
    PanelProgram program(options.days, [&options](UserDefaults& defaults) {
        defaults.setString(keys::settings::defaultOpeningView, options.view);
    });
    ZemboTrayApp* app = &program.app();
    const auto tick = [&] { program.tick(7'500'000, 2'500'000); };

    int switches = 0;
    const auto cycle = [&] {
        // One tick while the panel is open, one while it is closed.
        app->openPanel();
        drain(0);
        if (options.switchViews) {
            static const ZemboPanelView order[] = {ZemboPanelView::usage, ZemboPanelView::speed,
                                                   ZemboPanelView::breakdown};
            app->state().setPanelView(order[(++switches) % 3]);
            drain(0);
        }
        tick();
        drain(options.dwellMs);
        // A click outside the popup (on the tray icon) closes it.
        program.clickOutsideThePanel();
        drain(0);
        tick();
        drain(options.dwellMs);
    };
    // Two hours of ticks first: the store's log of recent deltas is then made
    // of its own samples and stays level, so what grows is the panel's.
    for (int i = 0; i < 3700; ++i) tick();
    for (int i = 0; i < options.warmup; ++i) cycle();
    const Memory before = memoryNow();
    for (int i = 0; i < options.cycles; ++i) cycle();
    const Memory after = memoryNow();

    const double per1000 = 1000.0 / options.cycles;
    std::printf("panel open/close cycles: %d after %d to warm up (%s view, %d days of history)\n", options.cycles,
                options.warmup, qPrintable(options.view), options.days);
    std::printf("resident set: %.0f kB -> %.0f kB, growth per 1000 cycles: %.0f kB\n", before.residentKB,
                after.residentKB, (after.residentKB - before.residentKB) * per1000);
    std::printf("heap in use:  %.0f kB -> %.0f kB, growth per 1000 cycles: %.0f kB\n", before.heapKB, after.heapKB,
                (after.heapKB - before.heapKB) * per1000);
    return 0;
}

}  // namespace
}  // namespace zembo::bench

int main(int argc, char** argv) {
    return zembo::bench::runPanelBenchmark(
        argc, argv, [](const QStringList& arguments) { return zembo::bench::run(zembo::bench::parse(arguments)); });
}

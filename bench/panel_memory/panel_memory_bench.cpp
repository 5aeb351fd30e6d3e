// Memory of the open panel as the user uses it. The tray program's shell
// with the real panel on the real store, a month of history, usage in
// megabytes and a wired link moving about 100 Mbit/s, so that the figures
// change at every tick, and a provider pill whose name ("Local Network")
// scrolls; offscreen, at the scale QT_SCALE_FACTOR gives, with the program's
// own allocator setting. Each round goes through every page, chosen in the
// gear menu, and each of its periods, with a tick after each (the big
// figures roll) and the pointer across the charts (their tooltips); where a
// page offers the range picker it picks a new range of about a day there
// twice, each applied (which closes the picker); then the panel is closed
// for five minutes of ticks and opened again. The resident set and the
// anonymous memory are printed after each round, with the count of texts
// shaped so far; the last line is the growth of the resident set over the
// last half of the rounds, and the program fails when that is over 2 MB:
// what the panel keeps for what it showed once must level off, however long
// it is used. The rounds are enough that a cache of 2048 texts is full
// before the last half begins.
//   bench_panel_memory [--rounds N] [--dwell MS]
// N: rounds (default 80); MS: real time after each step, for the
// animations to run (default 10).
#include "panel_program.h"

#include "ui/charts/history_chart.h"
#include "ui/controls/gear_menu.h"
#include "ui/controls/period_selector.h"
#include "ui/controls/zembo_custom_range_picker.h"
#include "ui/kit/fonts.h"
#include "ui/panel/tray_panel.h"

#include <QMenu>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace zembo::bench {
namespace {

constexpr double kAllowedGrowthMB = 2.0;
constexpr int kClosedTicks = 150;

struct Memory {
    double residentMB = 0;
    double anonymousMB = 0;
};

// The resident set and its anonymous part (the heap and other private
// memory, without the mapped libraries and fonts), from /proc.
Memory memoryNow() {
    std::ifstream status("/proc/self/status");
    Memory memory;
    std::string line;
    while (std::getline(status, line)) {
        const auto value = [&line] { return std::stod(line.substr(line.find(':') + 1)) / 1024.0; };
        if (line.rfind("VmRSS:", 0) == 0) memory.residentMB = value();
        if (line.rfind("RssAnon:", 0) == 0) memory.anonymousMB = value();
    }
    return memory;
}

struct Options {
    int rounds = 80;
    int dwellMs = 10;
};

Options parse(const QStringList& arguments) {
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (name == QLatin1String("--rounds") && hasValue) {
            options.rounds = std::max(2, arguments[++i].toInt());
        } else if (name == QLatin1String("--dwell") && hasValue) {
            options.dwellMs = std::max(0, arguments[++i].toInt());
        } else {
            std::fprintf(stderr, "usage: bench_panel_memory [--rounds N] [--dwell MS]\n");
            std::exit(2);
        }
    }
    return options;
}

// The period chips of the page on view.
PeriodSelectorStrip* shownStrip(QWidget& panel) {
    for (PeriodSelectorStrip* strip : panel.findChildren<PeriodSelectorStrip*>()) {
        if (strip->isVisible()) return strip;
    }
    return nullptr;
}

// The page shown through the gear menu of the page on view, as the user
// switches: the menu opens, its entry is chosen, and it closes.
void showPage(QWidget& panel, const QString& title) {
    for (GearMenuButton* gear : panel.findChildren<GearMenuButton*>()) {
        if (!gear->isVisible()) continue;
        gear->click();
        drain(0);
        QMenu* menu = gear->openMenu();
        if (!menu) break;
        for (QAction* action : menu->actions()) {
            if (action->text() == title) {
                action->trigger();
                break;
            }
        }
        menu->close();
        return;
    }
    std::fprintf(stderr, "no gear menu to show %s\n", qPrintable(title));
    std::exit(1);
}

// The pointer across the charts on view, stopping over ten points of each
// (each shows its sample's tooltip), then off them.
void hoverCharts(QWidget& panel) {
    constexpr int kStops = 10;
    for (HistoryChart* chart : panel.findChildren<HistoryChart*>()) {
        if (!chart->isVisible()) continue;
        for (int stop = 0; stop < kStops; ++stop) {
            const QPointF at(chart->width() * (stop + 0.5) / kStops, chart->height() * 0.6);
            QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(chart, &move);
            QCoreApplication::processEvents();
        }
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(chart, &leave);
    }
}

int run(const Options& options) {
    PanelProgram program(31, [](UserDefaults& defaults) {
        // Figures in megabytes: the totals in the charts' headers change at every tick.
        defaults.setString(keys::settings::usageUnits, QStringLiteral("megabytes"));
    });
    ZemboTrayApp& app = program.app();
    // About 100 Mbit/s, never the same figure twice in a row.
    int ticks = 0;
    const auto tick = [&] {
        ++ticks;
        const double mbps = 100 + 35 * std::sin(ticks * 0.7) + 1.37 * ((ticks * 37) % 11);
        const auto bytes = static_cast<std::uint64_t>(mbps * 1e6 * 2.0 / 8.0);
        program.tick(bytes, bytes / 8);
    };
    app.openPanel();
    drain(options.dwellMs);
    auto* panel = app.panelWindow().findChild<TrayPanel*>();
    if (!panel) {
        std::fprintf(stderr, "the panel did not open\n");
        return 1;
    }

    int ranges = 0;
    // A range of about a day inside the month of history, new each time:
    // two days tapped, then times typed in the fields, so that the times its
    // chart is divided at are new too.
    const auto pickNewRange = [&](ZemboCustomRangePicker& picker) {
        const Calendar calendar = picker.draft().calendar();
        const QDate start = QDate(2026, 11, 14).addDays((ranges * 7) % 20);
        const QDate end = start.addDays(1);
        const double startMinute = (ranges * 47) % 1440;
        const double endMinute = (ranges * 29) % 1440;
        ++ranges;
        picker.selectDay(calendar.startOfDay(start));
        picker.selectDay(calendar.startOfDay(end));
        picker.setFooterStart(calendar.startOfDay(start) + startMinute * 60.0);
        picker.setFooterEnd(calendar.startOfDay(end) + endMinute * 60.0);
        picker.applyRange();
    };
    const auto round = [&] {
        for (const QString& page : {QStringLiteral("Usage"), QStringLiteral("Speed"), QStringLiteral("Breakdown")}) {
            showPage(*panel, page);
            drain(options.dwellMs);
            PeriodSelectorStrip* strip = shownStrip(*panel);
            const int chips = strip ? static_cast<int>(strip->chipRects().size()) : 0;
            // A tap on the chip, a new range where that opens the picker,
            // a tick, the charts hovered; true when the picker opened.
            const auto useChip = [&](int chip) {
                strip->tapChip(chip);
                drain(options.dwellMs);
                ZemboCustomRangePicker* picker = strip->picker();
                if (picker) {
                    pickNewRange(*picker);
                    drain(options.dwellMs);
                }
                tick();
                drain(options.dwellMs);
                hoverCharts(*panel);
                return picker != nullptr;
            };
            for (int chip = 0; chip < chips; ++chip) {
                // Custom twice: a second range over the first.
                if (useChip(chip)) useChip(chip);
            }
        }
        // A click outside the popup closes it; the tray icon opens it again.
        program.clickOutsideThePanel();
        drain(0);
        // Closed for five minutes: the times the charts show move on.
        for (int i = 0; i < kClosedTicks; ++i) tick();
        app.openPanel();
        drain(options.dwellMs);
    };

    std::printf("round  resident MB  anonymous MB  texts shaped\n");
    std::vector<Memory> after;
    for (int i = 0; i < options.rounds; ++i) {
        round();
        after.push_back(memoryNow());
        std::printf("%5d  %11.1f  %12.1f  %12d\n", i + 1, after.back().residentMB, after.back().anonymousMB,
                    fonts::shapings());
        std::fflush(stdout);
    }
    const std::size_t middle = after.size() / 2 - 1;
    const double growth = after.back().residentMB - after[middle].residentMB;
    std::printf("%d custom ranges applied, %d ticks, scale %s\n", ranges, ticks,
                qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR") ? "1" : qgetenv("QT_SCALE_FACTOR").constData());
    std::printf("growth over the last half: %.1f MB\n", growth);
    return growth > kAllowedGrowthMB ? 1 : 0;
}

}  // namespace
}  // namespace zembo::bench

int main(int argc, char** argv) {
    return zembo::bench::runPanelBenchmark(
        argc, argv, [](const QStringList& arguments) { return zembo::bench::run(zembo::bench::parse(arguments)); });
}

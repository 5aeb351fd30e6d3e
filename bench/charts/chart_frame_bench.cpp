// Cost of one frame of the history charts against the number of samples.
// A series moves as one value, so a frame is one interpolation of the whole
// series plus the points and path, and painting a chart should grow in
// proportion to its samples at most: the ratios below are time per sample of
// a long series (a year of days, 1000 samples) against a month's, near 1 (or
// below, as a scrolling chart paints only what is on screen) when that holds.
#include "bench_support.h"
#include "desktop/desktop_integration.h"
#include "platform/user_defaults.h"
#include "ui/charts/chart_environment.h"
#include "ui/charts/chart_primitives.h"
#include "ui/charts/chart_value_vector.h"
#include "ui/charts/usage_bar_chart.h"
#include "ui/charts/usage_line_chart.h"
#include "ui/kit/motion.h"

#include <QApplication>
#include <QImage>
#include <cstdio>

namespace zembo {
namespace {

struct Environment {
    bench::IdleScheduler scheduler;
    UserDefaults defaults;
    bench::NoAnalytics analytics;
    bench::SteppingClock clock{Date(800000000.0)};
    DesktopIntegration desktop;
    ChartEnvironment environment{scheduler, defaults, analytics, clock, desktop};
};

Environment& environment() {
    static Environment e;
    return e;
}

ChartValueVector series(int n, double shift) {
    ChartValueVector v;
    for (int i = 0; i < n; ++i) {
        v.values.push_back(0.5 + 0.4 * ((i * 37 + static_cast<int>(shift * 10)) % 11) / 10.0);
    }
    return v;
}

std::vector<UsageSample> usageSamples(int n) {
    std::vector<UsageSample> samples;
    for (int i = 0; i < n; ++i) {
        samples.push_back(UsageSample{QString::number(i + 1), 300000000ULL + (i % 7) * 90000000ULL,
                                      40000000ULL + (i % 3) * 5000000ULL, QStringLiteral("Day %1").arg(i + 1),
                                      std::nullopt});
    }
    return samples;
}

// One frame of a line moving between two series: the interpolated values,
// the smoothed path and the dots.
void BM_LineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const ChartValueVector from = series(n, 0), to = series(n, 1);
    const QRectF frame(0, 0, 36.0 * n, 68);
    double progress = 0;
    for (auto _ : state) {
        const ChartValueVector shown = interpolated(from, to, progress);
        ChartCurve curve = smoothChartPath(shown, frame, 2.0, 18.0);
        std::vector<QRectF> dots = chartDotRects(shown, frame, 2.0, 6.0, 18.0, true);
        benchmark::DoNotOptimize(curve);
        benchmark::DoNotOptimize(dots);
        progress = progress >= 1.0 ? 0.0 : progress + 0.05;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A full repaint of a Custom-period chart, 300 px wide, scrolled to its middle.
template <typename Chart>
void paintChart(benchmark::State& state, Chart& chart) {
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(334, 92);
    chart.show();
    QCoreApplication::sendPostedEvents();
    QImage image(334, 92, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UsageLinePaint(benchmark::State& state) {
    UsageLineChart chart(environment().environment);
    chart.setData(UsagePeriod::custom, usageSamples(static_cast<int>(state.range(0))), 1.0, true);
    paintChart(state, chart);
}

void BM_UsageBarPaint(benchmark::State& state) {
    UsageBarChart chart(environment().environment);
    chart.setData(UsagePeriod::custom, usageSamples(static_cast<int>(state.range(0))), 1.0);
    paintChart(state, chart);
}

BENCHMARK(BM_LineFrame)->Arg(31)->Arg(365)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UsageLinePaint)->Arg(31)->Arg(365)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UsageBarPaint)->Arg(31)->Arg(365)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zembo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zembo::motion::setEnabled(false);
    benchmark::Initialize(&argc, argv);
    zembo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_LineFrame", "BM_UsageLinePaint", "BM_UsageBarPaint"}) {
        const std::string month = reporter.find(std::string(name) + "/31");
        for (const int n : {365, 1000}) {
            const std::string longer = reporter.find(std::string(name) + "/" + std::to_string(n));
            if (!month.empty() && !longer.empty()) {
                std::printf("%s: time per sample, %d samples / 31 samples: %.2f (frame %.1f us / %.1f us)\n", name, n,
                            (reporter.times[longer] / n) / (reporter.times[month] / 31.0), reporter.times[longer],
                            reporter.times[month]);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}

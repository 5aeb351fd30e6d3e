/*
 * Opens each custom-range history card, usage and speed, as bars and as a line, on seventeen
 * December days, and checks two things. The chart must start scrolled so the latest busy day sits
 * at the plot's right edge. Every lane label that the plot's edges would cut must be left undrawn.
 * A rendered snapshot is scanned for ink inside each label's box.
 */
#include "chart_test_environment.h"
#include "render_probe.h"
#include "ui/charts/chart_painting.h"
#include "ui/charts/history_chart.h"
#include "ui/charts/speed_bar_chart.h"
#include "ui/charts/speed_history_card.h"
#include "ui/charts/speed_line_chart.h"
#include "ui/charts/usage_bar_chart.h"
#include "ui/charts/usage_history_card.h"
#include "ui/charts/usage_line_chart.h"
#include "ui/kit/fonts.h"

#include <gtest/gtest.h>
#include <functional>

namespace zembo {
namespace {

// Seventeen days, 1 to 17 December, with traffic on the days given.
std::vector<UsageSample> usageDays(const std::vector<int>& busy) {
    std::vector<UsageSample> days;
    for (int d = 1; d <= 17; ++d) {
        const bool traffic = std::find(busy.begin(), busy.end(), d) != busy.end();
        // Busy days get 700,000,000 bytes received and the rest get zero; the day's label is
        // passed again as the last field.
        days.push_back(UsageSample{QStringLiteral("Dec %1").arg(d), traffic ? 700'000'000u : 0u, 0, std::nullopt,
                                   QStringLiteral("Dec %1").arg(d)});
    }
    return days;
}

std::vector<SpeedSample> speedDays(const std::vector<int>& busy) {
    std::vector<SpeedSample> days;
    for (int d = 1; d <= 17; ++d) {
        SpeedSample s;
        s.label = QStringLiteral("Dec %1").arg(d);
        s.markerTime = s.label;
        // Only busy days set a download of 40; the others keep what a fresh SpeedSample holds.
        if (std::find(busy.begin(), busy.end(), d) != busy.end()) s.download = 40;
        days.push_back(s);
    }
    return days;
}

// A custom range's chart at the width the panel gives its card opens on
// its latest data, and no lane label is cut by the plot's edges: a label
// either reads whole or is left out with its half-hidden lane.
TEST(CustomChartOpening, OpensOnTheLatestDataWithNoLabelCut) {
    ASSERT_TRUE(fonts::interInstalled());
    testing::ChartTestEnvironment env;
    const double lineLabels = chart_painting::lineChartRows(92).labelCenter;
    struct Form {
        const char* what;
        // Makes the card with the days' data and returns its chart.
        std::function<HistoryChart*(const std::vector<int>& busy)> chart;
        double plotWidth;
        double laneWidth;
        double labelCenterY;
    };
    std::unique_ptr<QWidget> card;
    const auto usageCard = [&](SpeedChartStyle style, const std::vector<int>& busy) -> HistoryChart* {
        auto* c = new UsageHistoryCard(env.environment);
        card.reset(c);
        c->setStyle(style);
        // The total handed to the card is 0.7 per busy day, in step with the 700,000,000 bytes
        // each busy day carries.
        c->setData(UsagePeriod::custom, 0.7 * static_cast<double>(busy.size()), usageDays(busy));
        c->resize(316, c->sizeHint().height());
        c->show();
        return style == SpeedChartStyle::bar ? static_cast<HistoryChart*>(c->barChart()) : c->lineChart();
    };
    const auto speedCard = [&](SpeedChartStyle style, const std::vector<int>& busy) -> HistoryChart* {
        auto* c = new SpeedHistoryCard(env.environment);
        card.reset(c);
        c->setStyle(style);
        c->setData(SpeedPeriod::custom, speedDays(busy));
        c->resize(338, c->sizeHint().height());
        c->show();
        return style == SpeedChartStyle::bar ? static_cast<HistoryChart*>(c->barChart()) : c->lineChart();
    };
    // Bar forms leave a plot narrower than the card's 316 or 338, while line forms span the full
    // width and place labels on the line chart's label row for a height of 92.
    const Form forms[] = {
        {"usage bars", [&](const auto& busy) { return usageCard(SpeedChartStyle::bar, busy); }, 282, 42, 82},
        {"usage line", [&](const auto& busy) { return usageCard(SpeedChartStyle::line, busy); }, 316, 42, lineLabels},
        {"speed bars", [&](const auto& busy) { return speedCard(SpeedChartStyle::bar, busy); }, 310, 58, 82},
        {"speed line", [&](const auto& busy) { return speedCard(SpeedChartStyle::line, busy); }, 338, 58, lineLabels},
    };
    const QFont labelFont = fonts::font(10, FontWeight::medium);
    for (const Form& form : forms) {
        // Today's traffic at the end; a range whose last days were quiet.
        for (const std::vector<int>& busy : {std::vector<int>{16, 17}, std::vector<int>{3, 9}}) {
            SCOPED_TRACE(std::string(form.what) + ", latest data on Dec " + std::to_string(busy.back()));
            HistoryChart* chart = form.chart(busy);
            ASSERT_NE(chart, nullptr);
            const double content = 17 * form.laneWidth;
            // The expected offset puts the last busy lane's right edge on the plot's right edge,
            // clamped to the content. For usage bars, busy {3, 9} gives 9 × 42 − 282 = 96. Busy
            // {16, 17} gives 17 × 42 − 282 = 432, which is also the maximum of 714 − 282.
            const double offset =
                std::clamp(busy.back() * form.laneWidth - form.plotWidth, 0.0, content - form.plotWidth);
            // The chart reports its offset as a negative x shift.
            EXPECT_NEAR(chart->scrollOffsetX(), -offset, 1e-9);

            const QImage image = snapshotWidget(*chart, chart->size());
            for (int i = 0; i < 17; ++i) {
                const QString label = QStringLiteral("Dec %1").arg(i + 1);
                // This is the label's width as fitted into one lane, allowing it to scale down to
                // 0.72 and to tighten.
                const double width =
                    fonts::fitText(label, labelFont, form.laneWidth, 0.72, fonts::Tightening::allowed).width;
                const double center = (i + 0.5) * form.laneWidth - offset;
                // A 12 px tall box centred on the form's label row, in viewport coordinates.
                const QRectF box(center - width / 2.0, form.labelCenterY - 6, width, 12);
                const QRectF shown = box.intersected(QRectF(0, 0, form.plotWidth, chart->height()));
                // Labels scrolled wholly out of view are not checked.
                if (shown.isEmpty()) continue;
                SCOPED_TRACE(label.toStdString());
                // Losing more than half a pixel counts as cut. Otherwise the latest busy day's
                // label must leave ink, which shows the opening position brings it into view.
                if (shown.width() < box.width() - 0.5) {
                    // The plot's edge would cut it: none of it is drawn.
                    EXPECT_TRUE(testing::inkBounds(image, Qt::transparent, shown).isEmpty());
                } else if (i + 1 == busy.back()) {
                    EXPECT_FALSE(testing::inkBounds(image, Qt::transparent, shown).isEmpty());
                }
            }
        }
    }
}

}  // namespace
}  // namespace zembo

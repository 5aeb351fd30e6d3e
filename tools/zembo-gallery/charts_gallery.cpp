// The history charts and their tooltip card.
#include "gallery_registry.h"

#include "analytics/product_analytics.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "ui/charts/chart_tooltip_window.h"
#include "ui/charts/extreme_speed_card.h"
#include "ui/charts/speed_history_card.h"
#include "ui/charts/usage_bar_chart.h"
#include "ui/charts/usage_history_card.h"
#include "ui/charts/usage_line_chart_model.h"

#include <QWidget>

namespace {

using namespace zembo;

// Converts decimal gigabytes to bytes (1 GB is 1e9 bytes), truncating toward zero; 0.45 GB becomes
// 450,000,000 received bytes.
UsageSample usage(const QString& label, double receivedGB, double sentGB) {
    return UsageSample{label, static_cast<std::uint64_t>(receivedGB * 1e9), static_cast<std::uint64_t>(sentGB * 1e9),
                       std::nullopt, std::nullopt};
}

// Today in two-hour blocks: a quiet night, a busy afternoon.
std::vector<UsageSample> todaySamples() {
    // Twelve values, one for each two-hour block from 00 onward; the received total is 8.07 GB.
    const double received[] = {0.05, 0.0, 0.0, 0.12, 0.45, 0.8, 1.3, 2.1, 1.6, 0.9, 0.55, 0.2};
    std::vector<UsageSample> samples;
    for (int i = 0; i < 12; ++i) {
        // The label is the block's starting hour, zero-padded to two digits (i = 3 gives "06", i =
        // 11 gives "22"), and sent is 18% of received.
        samples.push_back(
            usage(QStringLiteral("%1").arg(i * 2, 2, 10, QLatin1Char('0')), received[i], received[i] * 0.18));
    }
    return samples;
}

// Sums both directions in bytes, then divides by 1e9; for todaySamples this is 8.07 received plus
// 1.45 sent, about 9.52 GB.
double total(const std::vector<UsageSample>& samples) {
    double sum = 0;
    for (const UsageSample& s : samples) sum += static_cast<double>(s.receivedBytes + s.sentBytes) / 1e9;
    return sum;
}

// Used both to place the card and to build the hit-test layouts, so the lane centres line up with
// what the card draws.
constexpr int kCardWidth = 316;

// A plain container whose picture is as large as it was made.
class Host final : public QWidget {
public:
    // Reports its current size as its preferred size, so the fixed size set in hoveredUsageCard is
    // the size the host is shown at.
    QSize sizeHint() const override { return size(); }
};

std::unique_ptr<UsageHistoryCard> usageCard(SpeedChartStyle style, std::vector<UsageSample> samples,
                                            UsagePeriod period = UsagePeriod::today) {
    auto card = std::make_unique<UsageHistoryCard>(gallery::chartEnvironment());
    card->setStyle(style);
    // The total must be taken before samples is moved into setData, because the vector is not
    // usable for this after the move.
    const double sum = total(samples);
    card->setData(period, sum, std::move(samples));
    return card;
}

// A card with a hovered sample and its tooltip card where the floating
// window would stand, drawn together as one picture.
std::unique_ptr<QWidget> hoveredUsageCard(SpeedChartStyle style, int index) {
    auto host = std::make_unique<Host>();
    auto card = usageCard(style, todaySamples());
    const int top = 104;  // room for the tooltip above the card
    // The host is 40 px wider than the card, leaving 20 px on each side, and 104 px taller, so the
    // tooltip fits above it.
    host->setFixedSize(kCardWidth + 40, top + card->sizeHint().height());
    card->setParent(host.get());
    card->setGeometry(20, top, kCardWidth, card->sizeHint().height());
    // Releases the card so it outlives this function; its Qt parent, the host, deletes it, and raw
    // stays valid as long as host lives.
    UsageHistoryCard* raw = card.release();
    // Hover as the pointer would: the chart's own hit test at the lane's centre.
    const std::vector<UsageSample> samples = todaySamples();
    std::optional<ChartHover> hover;
    if (style == SpeedChartStyle::bar) {
        // Twelve lanes across kCardWidth, one for each sample, so lane index maps to sample index.
        const auto layout = UsageBarChartLayout::make(UsagePeriod::today, kCardWidth, 12, 0);
        // Hit-tests at the centre of lane index and 60 px down; the result is empty when the point
        // hits no sample.
        hover = usageBarHover(layout, samples, raw->chartMaxValue(), QPointF(layout.lanes.center(index), 60));
    } else {
        const auto layout = UsageLineChartLayout::make(kCardWidth, 12, false, 0);
        hover = usageLineHover(layout, samples, raw->chartMaxValue(), QPointF(layout.lanes.center(index), 60));
    }
    ChartHoverState state;
    state.set(hover);
    raw->setHover(state);
    // The tooltip is only added when the hit test found a sample.
    if (hover) {
        // Parented to the host, which deletes it.
        auto* tooltip = new ChartTooltipCard(host.get());
        UserDefaults defaults;
        // Uses the same index as the hovered lane, so the card and tooltip show the same block.
        tooltip->setContent(chartTooltipContent(samples[static_cast<std::size_t>(index)], defaults));
        // Treats the bottom 92 px of the card as the chart area: x 20 is the card's left edge, y
        // is its bottom minus 92.
        const QPoint areaTopLeft(20, top + raw->sizeHint().height() - 92);
        // The frame is placed from the hover anchor within that 92 px high area, so it can extend
        // into the 104 px of room above the card.
        tooltip->setGeometry(chartTooltipFrame(hover->anchor, QSizeF(kCardWidth, 92), areaTopLeft));
    }
    return host;
}

// The marker time is always set, even from "", so callers that want none must reset it.
SpeedSample speed(const QString& label, double download, double upload, const char* time) {
    SpeedSample s;
    s.label = label;
    s.download = download;
    s.upload = upload;
    s.markerTime = QString::fromLatin1(time);
    return s;
}

// Today's speeds by hour block, with the peak and lowest seen in each.
std::vector<SpeedSample> speedSamples() {
    // The first three blocks are zero; block 9, at 140 Mbps, is the fastest.
    const double downloads[] = {0, 0, 0, 38, 62, 94.3, 120, 88, 71, 140, 55, 30};
    std::vector<SpeedSample> samples;
    for (int i = 0; i < 12; ++i) {
        SpeedSample s =
            speed(QStringLiteral("%1").arg(i * 2, 2, 10, QLatin1Char('0')), downloads[i], downloads[i] * 0.22, "");
        // Clears the "" marker time that speed() set.
        s.markerTime.reset();
        // Extremes only for blocks with speed; block 9 (140) gets peak 182 at "18:17:42" and
        // lowest 56 at "18:51:03".
        if (downloads[i] > 0) {
            s.extremeSpeed = downloads[i] * 1.3;
            s.lowestSpeed = downloads[i] * 0.4;
            s.peakMarkerTime = QStringLiteral("%1:17:42").arg(i * 2, 2, 10, QLatin1Char('0'));
            s.lowestMarkerTime = QStringLiteral("%1:51:03").arg(i * 2, 2, 10, QLatin1Char('0'));
        }
        samples.push_back(s);
    }
    return samples;
}

std::unique_ptr<SpeedHistoryCard> speedCard(SpeedChartStyle style, std::vector<SpeedSample> samples,
                                            SpeedPeriod period = SpeedPeriod::today) {
    auto card = std::make_unique<SpeedHistoryCard>(gallery::chartEnvironment());
    card->setStyle(style);
    card->setData(period, std::move(samples));
    return card;
}

// This year by month, January to December, busier towards the end.
std::vector<SpeedSample> yearSpeedSamples() {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<SpeedSample> samples;
    for (int i = 0; i < 12; ++i) {
        // Download rises 9 Mbps a month, from 40 in Jan to 139 in Dec; upload goes from 8 to 19;
        // the marker time is the month name.
        SpeedSample s = speed(QString::fromLatin1(months[i]), 40.0 + 9.0 * i, 8.0 + i, months[i]);
        s.rangeLabel = QString::fromLatin1(months[i]) + QStringLiteral(" avg");
        samples.push_back(s);
    }
    return samples;
}

// This year with one month of data: December, faster than 150 Mbps.
std::vector<SpeedSample> fastDecember() {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<SpeedSample> samples;
    for (int i = 0; i < 12; ++i) {
        // Only December has data, at 158.3 Mbps down and 0.4 up; every other month is zero.
        samples.push_back(i == 11 ? speed(QString::fromLatin1(months[i]), 158.3, 0.4, months[i])
                                  : speed(QString::fromLatin1(months[i]), 0, 0, months[i]));
    }
    return samples;
}

// The tooltip card alone with the widest figures it must hold whole.
std::unique_ptr<QWidget> wideTooltip(ChartTooltipContent content, const QString& wide, const QString& wider) {
    // The title and download figures take the wider string and upload the other, so each slot gets
    // the widest figure it must hold.
    content.titleFigure = wider;
    content.downloadFigure = wider;
    content.uploadFigure = wide;
    // Created without a parent and passed to gallery::row with a value of 12.
    auto* card = new ChartTooltipCard;
    card->setContent(content);
    return gallery::row({card}, 12);
}

// A custom range from 18 November to now, 17 December, over today's
// traffic alone: its last day holds all of it.
std::vector<QString> thirtyDays() {
    // Thirteen November days (18 to 30) and seventeen December days give thirty labels, "Nov 18"
    // to "Dec 17".
    std::vector<QString> labels;
    for (int d = 18; d <= 30; ++d) labels.push_back(QStringLiteral("Nov %1").arg(d));
    for (int d = 1; d <= 17; ++d) labels.push_back(QStringLiteral("Dec %1").arg(d));
    return labels;
}

std::unique_ptr<ExtremeSpeedCard> extremeCard(SpeedExtremeMode mode, bool withSample) {
    auto card = std::make_unique<ExtremeSpeedCard>();
    // Index 9 is the 140 Mbps block, with peak 182 and lowest 56, so both peak and lowest modes
    // have figures to show.
    const auto samples = speedSamples();
    std::optional<SpeedSample> sample;
    // Without a sample the card is given nullopt, for the empty state.
    if (withSample) sample = samples[9];
    card->setState(mode, sample, SpeedExtremeTransitionDirection::up);
    return card;
}

}  // namespace

// Some entries pass only three fields and others a trailing nullopt as well.
ZEMBO_GALLERY_AREA(charts) {
    registry.add({QStringLiteral("charts/speed-card-year"),
                  [] { return speedCard(SpeedChartStyle::bar, yearSpeedSamples(), SpeedPeriod::thisYear); }, QSize()});
    registry.add({QStringLiteral("charts/speed-card-year-fast-month"),
                  [] { return speedCard(SpeedChartStyle::bar, fastDecember(), SpeedPeriod::thisYear); }, QSize()});
    registry.add({QStringLiteral("charts/speed-card-year-fast-month-line"),
                  [] { return speedCard(SpeedChartStyle::line, fastDecember(), SpeedPeriod::thisYear); }, QSize()});
    registry.add({QStringLiteral("charts/speed-tooltip-wide-figures"),
                  [] {
                      // Zero speeds, because wideTooltip overwrites every figure this state shows.
                      SpeedSample sample = speed(QStringLiteral("14"), 0, 0, "");
                      return wideTooltip(chartTooltipContent(sample), QStringLiteral("99.9 Gbps"),
                                         QStringLiteral("999.9 Mbps"));
                  },
                  QSize(), std::nullopt});
    registry.add({QStringLiteral("charts/usage-tooltip-wide-figures"),
                  [] {
                      UserDefaults defaults;
                      return wideTooltip(chartTooltipContent(usage(QStringLiteral("14"), 0, 0), defaults),
                                         QStringLiteral("99.9 GB"), QStringLiteral("999.9 MB"));
                  },
                  QSize(), std::nullopt});
    registry.add({QStringLiteral("charts/usage-card-custom-today"),
                  [] {
                      std::vector<UsageSample> samples;
                      for (const QString& label : thirtyDays()) {
                          // Only the last day, "Dec 17", carries traffic: 0.6 GB down and 0.1 GB
                          // up.
                          const bool today = label == QStringLiteral("Dec 17");
                          samples.push_back(usage(label, today ? 0.6 : 0, today ? 0.1 : 0));
                          samples.back().rangeLabel = label + QStringLiteral(" usage");
                      }
                      return usageCard(SpeedChartStyle::bar, samples, UsagePeriod::custom);
                  },
                  QSize()});
    registry.add({QStringLiteral("charts/speed-card-custom-today"),
                  [] {
                      std::vector<SpeedSample> samples;
                      for (const QString& label : thirtyDays()) {
                          const bool today = label == QStringLiteral("Dec 17");
                          // Only "Dec 17" has speed, 39.6 Mbps down and 4.7 up; every day's marker
                          // time is its own label.
                          samples.push_back(speed(label, today ? 39.6 : 0, today ? 4.7 : 0, ""));
                          samples.back().markerTime = label;
                          samples.back().rangeLabel = label + QStringLiteral(" avg");
                      }
                      return speedCard(SpeedChartStyle::bar, samples, SpeedPeriod::custom);
                  },
                  QSize()});
    registry.add({QStringLiteral("charts/speed-card-bars"),
                  [] { return speedCard(SpeedChartStyle::bar, speedSamples()); }, QSize()});
    registry.add({QStringLiteral("charts/speed-card-line"),
                  [] { return speedCard(SpeedChartStyle::line, speedSamples()); }, QSize()});
    // {} gives an empty sample vector.
    registry.add(
        {QStringLiteral("charts/speed-card-empty"), [] { return speedCard(SpeedChartStyle::bar, {}); }, QSize()});
    registry.add({QStringLiteral("charts/extreme-card-peak"), [] { return extremeCard(SpeedExtremeMode::peak, true); },
                  QSize()});
    registry.add({QStringLiteral("charts/extreme-card-lowest"),
                  [] { return extremeCard(SpeedExtremeMode::lowest, true); }, QSize()});
    registry.add({QStringLiteral("charts/extreme-card-empty"),
                  [] { return extremeCard(SpeedExtremeMode::peak, false); }, QSize()});
    registry.add({QStringLiteral("charts/usage-card-bars"),
                  [] { return usageCard(SpeedChartStyle::bar, todaySamples()); }, QSize()});
    registry.add({QStringLiteral("charts/usage-card-line"),
                  [] { return usageCard(SpeedChartStyle::line, todaySamples()); }, QSize()});
    // Lane 7 is the "14" block, the day's busiest at 2.1 GB received.
    registry.add({QStringLiteral("charts/usage-card-hovered-bar"),
                  [] { return hoveredUsageCard(SpeedChartStyle::bar, 7); }, QSize()});
    // Lane 6 is the "12" block, at 1.3 GB received.
    registry.add({QStringLiteral("charts/usage-card-hovered-line"),
                  [] { return hoveredUsageCard(SpeedChartStyle::line, 6); }, QSize()});
    registry.add(
        {QStringLiteral("charts/usage-card-empty"), [] { return usageCard(SpeedChartStyle::bar, {}); }, QSize()});
    registry.add({QStringLiteral("charts/usage-card-custom-scrolling"),
                  [] {
                      std::vector<UsageSample> samples;
                      for (int day = 1; day <= 20; ++day) {
                          // Twenty days whose received value cycles every seven days, from 0.3 GB
                          // (day 7) to 1.8 GB (day 6), which is more days than the card fits at
                          // once.
                          samples.push_back(usage(QStringLiteral("%1").arg(day), 0.3 + (day % 7) * 0.25, 0.1));
                      }
                      return usageCard(SpeedChartStyle::bar, samples, UsagePeriod::custom);
                  },
                  QSize()});
}

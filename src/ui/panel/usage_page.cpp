/*
 * Shows the panel controller's published telemetry as the usage page. refresh() runs at
 * construction and on each telemetryChanged. It uses usageFigures() to choose the figures,
 * rebuilds their widgets only when that choice (or the empty state's period) changes, then feeds
 * them values and lays them out. The unit line beside the big total is no widget: paintEvent draws
 * it at unitLineRect(), and refresh repaints only its old and new areas. Chart style and animation
 * trigger arrive by the panel's signals. Every control writes back through the panel.
 */
#include "ui/panel/usage_page.h"

#include "ui/charts/chart_environment.h"
#include "ui/charts/history_card.h"
#include "ui/charts/usage_history_card.h"
#include "ui/controls/gear_menu.h"
#include "ui/controls/period_selector.h"
#include "ui/controls/stat_tile.h"
#include "ui/controls/zembo_empty_state.h"
#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/theme.h"
#include "ui/panel/tray_panel_controller.h"
#include "ui/panel/network_header.h"
#include "ui/share/usage_share_button.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace zembo {
namespace {

// Smallest scales the big figure and the unit line shrink to; layoutFigures reserves the unit
// line's width at its smallest.
constexpr double kTotalsMinimumScale = 0.72;
constexpr double kUnitMinimumScale = 0.62;

QFont totalsFont() { return fonts::font(UsagePage::kTotalsFontSize, FontWeight::heavy, FontDesign::rounded); }
QFont unitFont() { return fonts::font(UsagePage::kUnitFontSize, FontWeight::bold); }

// The big figure's box: as tall as its font size, which holds its digits
// (they have no descenders) without the line's full leading.
int totalsHeight() { return UsagePage::kTotalsFontSize; }

// Later, not now: a change may come from a button of the old figures that
// is still handling its click.
void discard(QWidget* widget) {
    // Hiding takes it off screen at once; deleteLater frees it only after the current event
    // returns.
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
}

}  // namespace

// The selector's bindings read the period and range from the published telemetry and write through
// the panel, so the page keeps no copy of either.
UsagePage::UsagePage(TrayPanelController& panel, const ChartEnvironment& environment,
                     const ProviderViewServices& provider, UsageShareAction& shareAction,
                     GearMenuActions gearMenuActions, QWidget* parent)
    : PanelPage(QSize(kUsagePageWidth, kUsagePageHeight), NetworkHeaderPage::usage, provider, parent),
      panel_(panel),
      environment_(environment),
      gearMenuActions_(std::move(gearMenuActions)),
      selector_(new PeriodSelector(
          Binding<UsagePeriod>{[&panel] { return panel.telemetry().selectedPeriod; },
                               [&panel](const UsagePeriod& period) { panel.selectUsagePeriod(period); }},
          Binding<ZemboCustomRange>{[&panel] { return panel.telemetry().customRange; },
                                    [&panel](const ZemboCustomRange& range) { panel.setCustomRange(range); }},
          usagePeriodChips(), environment.desktop, this,
          RangePickerEnvironment::of(environment.clock, environment.defaults))),
      shareButton_(new UsageShareButton(shareAction, this)) {
    setPeriodSelector(selector_);
    shareButton_->placeOver(size());
    // The selection moves only when the panel publishes, so every change reaches the page here.
    connect(&panel_, &TrayPanelController::telemetryChanged, this, [this] { refresh(); });
    connect(&panel_, &TrayPanelController::usageChartStyleChanged, this, [this](SpeedChartStyle style) {
        // Only the history-chart figures have a card; a card built later reads the current style
        // in rebuildFigures.
        if (historyCard_) historyCard_->setStyle(style);
    });
    connect(&panel_, &TrayPanelController::usageChartAnimationTriggerChanged, this, [this](int trigger) {
        if (historyCard_) historyCard_->setAnimationTrigger(trigger);
    });
    onColorSchemeChange(*this, [this] { applyScheme(); });
    // Fills the page once, before any signal has come.
    refresh();
}

std::unique_ptr<QMenu> UsagePage::buildGearMenu() {
    // The chart form only where the page shows its history chart: the long periods.
    std::optional<SpeedChartStyle> chartStyle;
    // Short periods show no chart, so chartStyle stays empty for them.
    if (!isShortUsagePeriod(panel_.telemetry().selectedPeriod)) chartStyle = panel_.usageChartStyle();
    return makeGearMenu(gearMenuEntries(gearMenuActions_.options(chartStyle)), [this](GearMenuAction action) {
        performGearMenuAction(action, gearMenuActions_, environment_.analytics);
    });
}

void UsagePage::refresh() {
    const ZemboTelemetry& telemetry = panel_.telemetry();
    header()->setNetwork(telemetry.currentNetwork, telemetry.providerDetails);
    selector_->refreshSelection();
    shareButton_->setTelemetry(telemetry);
    // The page draws its card and the unit line beside the big figure; the
    // rest draws its own changes.
    const QString unitLine = total_ ? totals_.unitLine : QString();
    const QRectF unitRect = unitLineRect();

    const UsageFigures figures = usageFigures(telemetry);
    // The empty state names its period, so a new period builds it anew.
    if (!hasFigures_ || figures != figures_ ||
        (figures == UsageFigures::emptyState && telemetry.selectedPeriod != figuresPeriod_)) {
        rebuildFigures(figures, telemetry.selectedPeriod);
        // Widgets made after the share button would stack above it; raising keeps it on top.
        shareButton_->raise();
    }
    figuresPeriod_ = telemetry.selectedPeriod;

    switch (figures_) {
        case UsageFigures::totals: {
            totals_ = usageTotals(telemetry, environment_.defaults);
            total_->setText(totals_.amount, totals_.value);
            const auto tiles = usageStatTiles(telemetry, environment_.defaults);
            // Both tiles exist here, since the totals figures always build two and usageStatTiles
            // returns two.
            for (std::size_t i = 0; i < tiles.size(); ++i)
                tiles_[i]->setValue(tiles[i].value, tiles[i].transitionValue);
            break;
        }
        case UsageFigures::historyChart: {
            std::vector<UsageSample> samples;
            // A period with no samples gets an empty list.
            if (auto it = telemetry.usageSamplesByPeriod.find(telemetry.selectedPeriod);
                it != telemetry.usageSamplesByPeriod.end()) {
                samples = it->second;
            }
            historyCard_->setData(telemetry.selectedPeriod, telemetry.usedGB(telemetry.selectedPeriod),
                                  std::move(samples));
            break;
        }
        case UsageFigures::emptyState: break;
    }
    layoutFigures();
    // Repaints the union of old and new areas, so the old text is erased and the new drawn in one
    // pass.
    if ((total_ ? totals_.unitLine : QString()) != unitLine || unitLineRect() != unitRect) {
        update(unitLineArea(unitRect) | unitLineArea(unitLineRect()));
    }
}

// An empty rectangle (no total) yields an empty area, and nothing is repainted.
QRect UsagePage::unitLineArea(const QRectF& line) {
    // The line is fitted inside its rectangle; two pixels spare for the glyphs' edges.
    return line.isEmpty() ? QRect() : line.toAlignedRect().adjusted(-2, -2, 2, 2);
}

void UsagePage::rebuildFigures(UsageFigures figures, UsagePeriod period) {
    // Every old widget goes and its pointer is cleared, so layout, painting and the signal
    // handlers above skip figures that no longer exist.
    discard(emptyState_);
    discard(historyCard_);
    discard(total_);
    for (StatTile*& tile : tiles_) {
        discard(tile);
        tile = nullptr;
    }
    emptyState_ = nullptr;
    historyCard_ = nullptr;
    total_ = nullptr;
    figures_ = figures;
    hasFigures_ = true;

    switch (figures) {
        case UsageFigures::emptyState: {
            const EmptyStateContent empty = usageEmptyState(period);
            emptyState_ = new ZemboEmptyState(
                empty.title, empty.message, empty.buttonTitle, empty.accent, empty.symbols,
                [this] { panel_.showTodayUsage(); }, this);
            emptyState_->show();
            break;
        }
        case UsageFigures::historyChart:
            historyCard_ = new UsageHistoryCard(environment_, this);
            // A new card starts from the panel's current style and trigger; the signals bring only
            // later changes.
            historyCard_->setStyle(panel_.usageChartStyle());
            historyCard_->setAnimationTrigger(panel_.usageChartAnimationTrigger());
            // A double-click on the chart switches its form; the panel keeps it.
            connect(historyCard_, &UsageHistoryCard::styleChanged, this,
                    [this](SpeedChartStyle style) { panel_.setUsageChartStyle(style); });
            historyCard_->show();
            break;
        case UsageFigures::totals: {
            // The totals are needed before the widget, which is built with their first amount and
            // value.
            totals_ = usageTotals(panel_.telemetry(), environment_.defaults);
            total_ = new RollingNumberText(totals_.amount, totals_.value, totalsFont(), theme::color(ThemeColor::label),
                                           kTotalsMinimumScale, this);
            total_->show();
            const auto tiles = usageStatTiles(panel_.telemetry(), environment_.defaults);
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                tiles_[i] = new StatTile(tiles[i].title, tiles[i].value, tiles[i].symbol, tiles[i].tint,
                                         tiles[i].transitionValue, this);
                tiles_[i]->show();
            }
            break;
        }
    }
}

int UsagePage::figuresRight(int top, int bottom) const {
    const QRect content = contentRect();
    const QRectF rows(content.left(), top, content.width(), bottom - top);
    // A hidden share button leaves an empty rectangle, so the figures may reach the content's
    // right edge.
    const QRectF button = shareButton_->isHidden() ? QRectF() : QRectF(shareButton_->geometry());
    return static_cast<int>(std::floor(HistoryCard::clearOf(rows, button).right()));
}

void UsagePage::layoutFigures() {
    const QRect content = contentRect();
    const int top = bodyTop();
    if (emptyState_) {
        emptyState_->setGeometry(content.left(), top, content.width(), kEmptyStateHeight);
    }
    if (historyCard_) {
        historyCard_->setGeometry(content.left(), top, content.width(), historyCard_->sizeHint().height());
        // The header's texts keep clear of the share button over the page.
        historyCard_->keepHeaderClearOf(shareButton_->isHidden() ? QRectF()
                                                                 : QRectF(shareButton_->geometry().translated(
                                                                       -historyCard_->geometry().topLeft())));
    }
    if (total_) {
        // The figure and its unit line keep clear of the share button: the
        // figure gives way first, down to its smallest, so the line reads whole.
        const int right = figuresRight(top, top + totalsHeight());
        const double unitWidth = fonts::minimumFitWidth(totals_.unitLine, unitFont(), kUnitMinimumScale);
        const int available = right - content.left() - kTotalsSpacing - static_cast<int>(std::ceil(unitWidth));
        const int width = std::min(total_->sizeHint().width(), std::max(0, available));
        total_->setGeometry(content.left(), top, width, totalsHeight());
        const int tilesTop = top + totalsHeight() + kTotalsBottomPadding;
        // Two tiles split the width less the gap; e.g. width 328 gives (328 − 12) / 2 = 158 each,
        // the second set flush with the right edge.
        const int tileWidth = (content.width() - kTilesSpacing) / 2;
        tiles_[0]->setGeometry(content.left(), tilesTop, tileWidth, static_cast<int>(stat_tile::kHeight));
        tiles_[1]->setGeometry(content.right() + 1 - tileWidth, tilesTop, tileWidth,
                               static_cast<int>(stat_tile::kHeight));
    }
}

QRectF UsagePage::unitLineRect() const {
    if (!total_) return {};
    // On the big figure's baseline, where the rolling text puts it.
    const QFontMetricsF big(totalsFont());
    // The big font's box is centred in the total's height; adding its ascent gives the baseline.
    const double baseline = total_->y() + (total_->height() - big.height()) / 2.0 + big.ascent();
    const QFontMetricsF unit(unitFont());
    const double left = total_->geometry().right() + 1 + kTotalsSpacing;
    const int right = figuresRight(total_->y(), total_->geometry().bottom() + 1);
    // Top is the baseline minus the unit font's ascent, so both texts share a baseline; the width
    // never goes below 0.
    return {left, baseline - unit.ascent(), std::max(0.0, right - left), unit.height()};
}

void UsagePage::applyScheme() {
    // The unit line takes its colour when painted, so update() is all it needs.
    if (total_) total_->setForegroundColor(theme::color(ThemeColor::label));
    update();
}

void UsagePage::paintEvent(QPaintEvent* event) {
    PanelPage::paintEvent(event);
    // The card shows through every frame of the rolling figures; the unit
    // line beside them only where it is painted.
    if (total_ && event->region().intersects(unitLineArea(unitLineRect()))) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fonts::drawFittedText(painter, unitLineRect(), Qt::AlignLeft | Qt::AlignTop, totals_.unitLine, unitFont(),
                              theme::color(ThemeColor::secondaryLabel), kUnitMinimumScale);
    }
}

}  // namespace zembo

#include "moc_usage_page.cpp"

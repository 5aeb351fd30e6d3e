#include "ui/panel/speed_panel.h"

#include "speedtest/speed_test_session.h"
#include "ui/charts/speed_history_card.h"
#include "ui/controls/gear_menu.h"
#include "ui/controls/period_selector.h"
#include "ui/controls/zembo_empty_state.h"
#include "ui/kit/scale_fade.h"
#include "ui/kit/scroll_gesture_monitor.h"
#include "ui/kit/theme.h"
#include "ui/panel/network_header.h"
#include "ui/speedtest/realtime_speed_mode_switcher.h"
#include "ui/speedtest/speed_gauge.h"
#include "ui/speedtest/speed_test_result_view.h"
#include "ui/speedtest/speed_test_start_card.h"
#include "ui/speedtest/speed_test_start_view.h"
#include "ui/speedtest/speed_test_start_view_model.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zembo {
SpeedPanel::SpeedPanel(SpeedPanelController& page, const ZemboTelemetry& telemetry,
                       Binding<ZemboCustomRange> customRange, const ChartEnvironment& environment,
                       const ProviderViewServices& provider, SpeedTestSession* session, GearMenuActions gearMenuActions,
                       QWidget* parent)
    : PanelPage(QSize(kSpeedPageWidth, kSpeedPageHeight), NetworkHeaderPage::speed, provider, parent),
      page_(&page),
      telemetry_(telemetry),
      environment_(environment),
      session_(session),
      gearMenuActions_(std::move(gearMenuActions)),
      contentHeight_(this, page.speedContentHeight(), [this] { layoutChildren(); }) {
    // The chart form is the page's own and returns to bars with each new page.
    gearMenuActions_.toggleChartStyle = [this] {
        if (page_) page_->toggleChartStyle();
    };
    QPointer<SpeedPanelController> guarded(&page);
    selector_ = new SpeedPeriodSelector(
        Binding<SpeedPeriod>{[guarded] { return guarded ? guarded->selectedPeriod() : SpeedPeriod::session; },
                             [guarded](const SpeedPeriod& period) {
                                 if (guarded) guarded->setSelectedPeriod(period);
                             }},
        std::move(customRange), environment.desktop, this,
        RangePickerEnvironment::of(environment.clock, environment.defaults));
    setPeriodSelector(selector_);
    switcher_ = new RealtimeSpeedModeSwitcher(
        page.realtimeMode(),
        [this](RealtimeSpeedMode mode) {
            if (page_) page_->selectRealtimeMode(mode);
        },
        this);
    switcher_->resize(switcher_->sizeHint());

    connect(&page, &SpeedPanelController::selectedPeriodChanged, this, [this] { refresh(); });
    connect(&page, &SpeedPanelController::realtimeModeChanged, this, [this] { refresh(); });
    connect(&page, &SpeedPanelController::tutorialStepChanged, this, [this] { refresh(); });
    connect(&page, &SpeedPanelController::chartStyleChanged, this, [this](SpeedChartStyle style) {
        if (SpeedHistoryCard* card = historyCard()) card->setStyle(style);
    });
    refresh();
}

std::unique_ptr<QMenu> SpeedPanel::buildGearMenu() {
    // The speed page offers the chart form for every period.
    const GearMenuOptions options = gearMenuActions_.options(page_ ? std::optional(page_->chartStyle()) : std::nullopt);
    return makeGearMenu(gearMenuEntries(options), [this](GearMenuAction action) {
        performGearMenuAction(action, gearMenuActions_, environment_.analytics);
    });
}

SpeedHistoryCard* SpeedPanel::historyCard() const { return qobject_cast<SpeedHistoryCard*>(contentView_); }

QRect SpeedPanel::contentArea() const {
    return {contentRect().left(), bodyTop(), contentRect().width(),
            page_ ? static_cast<int>(std::lround(contentHeight_.value())) : 0};
}

void SpeedPanel::refresh() {
    if (!page_) return;
    header()->setNetwork(telemetry_.currentNetwork, telemetry_.providerDetails);
    selector_->refreshSelection();
    switcher_->setSelection(page_->realtimeMode());

    // Entering or leaving the speed test moves the control row and the
    // content's height on the mode spring; every other change jumps.
    const bool showsRealtime = page_->showsRealtimeContent();
    const bool modeMoved = showsRealtimeContent_ && *showsRealtimeContent_ != showsRealtime;
    showsRealtimeContent_ = showsRealtime;
    const std::optional<Timing> modeTiming = modeMoved ? std::optional(speedModeSpring()) : std::nullopt;
    if (contentHeight_.target() != page_->speedContentHeight()) {
        contentHeight_.moveTo(page_->speedContentHeight(), modeTiming);
    }

    const SpeedContent content = page_->content(telemetry_);
    if (!hasContent_ || content != content_ ||
        (content != SpeedContent::gauge && content != SpeedContent::speedTest &&
         page_->selectedPeriod() != contentPeriod_)) {
        const bool swapsMode = hasContent_ && isRealtimeModeSwap(content_, content);
        content_ = content;
        contentPeriod_ = page_->selectedPeriod();
        hasContent_ = true;
        rebuildContent(swapsMode);
    }
    updateFigures();

    // The switcher and the vertical swipe belong to Realtime; the control
    // row steps aside while the speed test shows.
    switcher_->setVisible(page_->showsModeSwitcher());
    setControlRowVisible(showsRealtime, modeTiming);
    if (page_->acceptsVerticalSwipes()) {
        if (!swipeMonitor_) {
            swipeMonitor_ = new PanelVerticalScrollMonitor(
                [this](double dy) {
                    if (page_) page_->handleRealtimeModeScroll(dy);
                },
                page_->verticalSwipeBottomExclusion(), this);
        }
        swipeMonitor_->setBottomExclusion(page_->verticalSwipeBottomExclusion());
    } else {
        delete swipeMonitor_;
        swipeMonitor_ = nullptr;
    }
    // The page itself draws only its card: what changed draws itself.
    layoutChildren();
}

void SpeedPanel::rebuildContent(bool swapsMode) {
    QWidget* outgoing = contentView_;
    contentView_ = nullptr;
    switch (content_) {
        case SpeedContent::gauge:
            // A new dial sweeps up from zero on its small starting scale.
            contentView_ = new SpeedGauge(telemetry_.downloadMbps, telemetry_.estimatedMaxDownloadMbps,
                                          speed_gauge::kInitialDisplayedSpeed, speed_gauge::kInitialDisplayedScale,
                                          speed_gauge::kTicks, speed_gauge::kActiveTickColor, this);
            break;
        case SpeedContent::speedTest:
            if (session_) {
                contentView_ = new SpeedTestStartView(telemetry_, *session_, speed_test_start::kTicks, this);
            } else {
                // Without a session (the gallery) only the idle face can show.
                contentView_ = new SpeedTestStartCard(this);
            }
            break;
        case SpeedContent::historyChart: {
            auto* card = new SpeedHistoryCard(environment_, this);
            card->setStyle(page_->chartStyle());
            // A double-click on the chart switches its form; the page keeps it.
            connect(card, &SpeedHistoryCard::styleChanged, this, [this](SpeedChartStyle style) {
                if (page_) page_->setChartStyle(style);
            });
            contentView_ = card;
            break;
        }
        case SpeedContent::emptyState: {
            const EmptyStateContent empty = speedEmptyState(page_->selectedPeriod());
            contentView_ = new ZemboEmptyState(
                empty.title, empty.message, empty.buttonTitle, empty.accent, empty.symbols,
                [this] {
                    if (page_) page_->showTodaySpeed();
                },
                this);
            break;
        }
    }
    layoutChildren();
    if (outgoing) {
        // The dial and the speed test swap by scale and fade.
        if (swapsMode) scaleFadeSwap(outgoing, contentView_, speedModeSwapTiming());
        // Deleted later, not now: the change may come from a button of the
        // old content that is still handling its click.
        outgoing->hide();
        outgoing->deleteLater();
    }
    contentView_->show();
    // The switcher stays above whatever the content is.
    switcher_->raise();
}

void SpeedPanel::updateFigures() {
    if (SpeedHistoryCard* card = historyCard()) {
        std::vector<SpeedSample> samples;
        if (auto it = telemetry_.speedSamplesByPeriod.find(page_->selectedPeriod());
            it != telemetry_.speedSamplesByPeriod.end()) {
            samples = it->second;
        }
        card->setData(page_->selectedPeriod(), std::move(samples));
    } else if (auto* gauge = qobject_cast<SpeedGauge*>(contentView_)) {
        gauge->setSpeed(telemetry_.downloadMbps);
        gauge->setScaleMaxSpeed(telemetry_.estimatedMaxDownloadMbps);
    } else if (auto* speedTest = qobject_cast<SpeedTestStartView*>(contentView_)) {
        speedTest->setTelemetry(telemetry_);
    }
}

void SpeedPanel::layoutChildren() {
    const QRect area = contentArea();
    switcher_->move(width() - kSwitcherTrailingPadding - switcher_->width(), (height() - switcher_->height()) / 2);
    if (auto* speedTest = qobject_cast<SpeedTestStartView*>(contentView_)) {
        // The result's buttons stay clear of the switcher laid over the
        // page's right edge.
        const int covered = switcher_->isVisibleTo(this) ? area.right() + 1 - switcher_->x() + kSwitcherClearance : 0;
        speedTest->resultView()->setTrailingReserve(std::max(0, covered));
    }
    if (contentView_) {
        if (content_ == SpeedContent::gauge) {
            // The dial's ring reaches above its frame.
            contentView_->setGeometry(SpeedGauge::geometryForFrame(area));
        } else if (content_ == SpeedContent::speedTest) {
            // The start button's glow reaches below it.
            contentView_->setGeometry(SpeedTestStartView::geometryForFrame(area));
        } else {
            const int topPadding = content_ == SpeedContent::emptyState ? kEmptyStateTopPadding : 0;
            contentView_->setGeometry(area.adjusted(0, topPadding, 0, 0));
        }
    }
}

}  // namespace zembo

#include "moc_speed_panel.cpp"

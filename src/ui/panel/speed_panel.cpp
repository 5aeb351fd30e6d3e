#include "ui/panel/speed_panel.h"

#include "speedtest/speed_test_session.h"
#include "telemetry/model/formatting.h"
#include "ui/charts/speed_history_card.h"
#include "ui/kit/drawing.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/period_selector.h"
#include "ui/kit/realtime_speed_mode_switcher.h"
#include "ui/kit/scroll_gesture_monitor.h"
#include "ui/kit/theme.h"
#include "ui/kit/zembo_empty_state.h"
#include "ui/panel/network_header.h"
#include "ui/panel/panel_placeholders.h"

#include <QPainter>

namespace zembo {
namespace {

QString rateText(double mbps) {
    const FormattedQuantity q = formatRateQuantity(mbps);
    return q.amount + QLatin1Char(' ') + q.unit;
}

// Stands in for the speed test's card: its state, and a start button.
class SpeedTestPlaceholder final : public PlaceholderCard {
public:
    SpeedTestPlaceholder(SpeedTestSession* session, const ZemboTelemetry& telemetry, QWidget* parent)
        : PlaceholderCard(QStringLiteral("Speed Test"), parent), session_(session) {
        auto* start = new KitButton(this);
        start->setFixedHint(QSize(96, 30));
        start->setText(QStringLiteral("Start"));
        start->setPainter([](QPainter& p, const KitButton& self) {
            drawing::fillPath(p, drawing::capsule(QRectF(self.rect())), theme::color(ThemeColor::systemGreen));
            p.setPen(Qt::white);
            p.drawText(QRectF(self.rect()), Qt::AlignCenter, self.text());
        });
        start->move(14, 100);
        connect(start, &QAbstractButton::clicked, this, [this, &telemetry] {
            if (session_) session_->startSpeedTest(telemetry);
        });
        if (session_) {
            connect(session_, &SpeedTestSession::runningStatusChanged, this, [this] { refreshLines(); });
            connect(session_, &SpeedTestSession::displayedSpeedChanged, this, [this] { refreshLines(); });
            connect(session_, &SpeedTestSession::resultChanged, this, [this] { refreshLines(); });
        }
        refreshLines();
    }

private:
    void refreshLines() {
        if (!session_) return;
        QStringList lines{session_->runningStatus(), rateText(session_->displayedSpeed())};
        if (const auto& result = session_->result()) {
            lines << QStringLiteral("Upload ") + rateText(result->uploadMbps);
        }
        setLines(lines);
    }
    SpeedTestSession* session_;
};

}  // namespace

SpeedPanel::SpeedPanel(SpeedPanelController& page, const ZemboTelemetry& telemetry,
                       Binding<ZemboCustomRange> customRange, const ChartEnvironment& environment,
                       SpeedTestSession* session, std::function<void(ZemboPanelView)> showPanel, QWidget* parent)
    : PanelPage(QSize(kSpeedPageWidth, kSpeedPageHeight), NetworkHeaderPage::speed, std::move(showPanel), parent),
      page_(&page),
      telemetry_(telemetry),
      environment_(environment),
      session_(session) {
    QPointer<SpeedPanelController> guarded(&page);
    selector_ = new SpeedPeriodSelector(
        Binding<SpeedPeriod>{[guarded] { return guarded ? guarded->selectedPeriod() : SpeedPeriod::session; },
                             [guarded](const SpeedPeriod& period) {
                                 if (guarded) guarded->setSelectedPeriod(period);
                             }},
        std::move(customRange), this);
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

SpeedHistoryCard* SpeedPanel::historyCard() const { return qobject_cast<SpeedHistoryCard*>(contentView_); }

QRect SpeedPanel::contentArea() const {
    return {contentRect().left(), bodyTop(), contentRect().width(), page_ ? page_->speedContentHeight() : 0};
}

void SpeedPanel::refresh() {
    if (!page_) return;
    header()->setNetwork(telemetry_.currentNetwork, telemetry_.providerDetails);
    selector_->viewport()->update();
    switcher_->setSelection(page_->realtimeMode());

    const SpeedContent content = page_->content(telemetry_);
    if (!hasContent_ || content != content_ ||
        (content != SpeedContent::gauge && content != SpeedContent::speedTest &&
         page_->selectedPeriod() != contentPeriod_)) {
        content_ = content;
        contentPeriod_ = page_->selectedPeriod();
        hasContent_ = true;
        rebuildContent();
    }
    updateFigures();

    // The switcher and the vertical swipe belong to Realtime; the control
    // row steps aside while the speed test shows.
    switcher_->setVisible(page_->showsModeSwitcher());
    setControlRowVisible(page_->showsRealtimeContent());
    if (page_->acceptsVerticalSwipes()) {
        if (!swipeMonitor_) {
            swipeMonitor_ = new PanelVerticalScrollMonitor(
                [this](double dy) {
                    if (page_) page_->handleRealtimeModeScroll(dy);
                },
                page_->verticalSwipeBottomExclusion(), this);
            swipeMonitor_->show();
        }
        swipeMonitor_->setBottomExclusion(page_->verticalSwipeBottomExclusion());
    } else {
        delete swipeMonitor_;
        swipeMonitor_ = nullptr;
    }
    layoutChildren();
    update();
}

void SpeedPanel::rebuildContent() {
    // Later, not now: the change may come from a button of the old content
    // that is still handling its click.
    if (contentView_) {
        contentView_->hide();
        contentView_->deleteLater();
    }
    contentView_ = nullptr;
    switch (content_) {
    case SpeedContent::gauge:
        contentView_ = new PlaceholderCard(QStringLiteral("Current Speed"), this);
        break;
    case SpeedContent::speedTest:
        contentView_ = new SpeedTestPlaceholder(session_, telemetry_, this);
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
        contentView_ = new ZemboEmptyState(empty.title, empty.message, empty.buttonTitle, empty.accent, empty.symbols,
                                           [this] {
                                               if (page_) page_->showTodaySpeed();
                                           },
                                           this);
        break;
    }
    }
    contentView_->show();
    // The switcher stays above whatever the content is.
    switcher_->raise();
    if (swipeMonitor_) swipeMonitor_->raise();
}

void SpeedPanel::updateFigures() {
    if (SpeedHistoryCard* card = historyCard()) {
        std::vector<SpeedSample> samples;
        if (auto it = telemetry_.speedSamplesByPeriod.find(page_->selectedPeriod());
            it != telemetry_.speedSamplesByPeriod.end()) {
            samples = it->second;
        }
        card->setData(page_->selectedPeriod(), std::move(samples));
    } else if (content_ == SpeedContent::gauge) {
        if (auto* card = qobject_cast<PlaceholderCard*>(contentView_)) {
            card->setLines(
                {rateText(telemetry_.downloadMbps), QStringLiteral("Upload ") + rateText(telemetry_.uploadMbps)});
        }
    }
}

void SpeedPanel::layoutChildren() {
    const QRect area = contentArea();
    if (contentView_) {
        const int topPadding = content_ == SpeedContent::emptyState ? kEmptyStateTopPadding : 0;
        contentView_->setGeometry(area.adjusted(0, topPadding, 0, 0));
    }
    switcher_->move(width() - kSwitcherTrailingPadding - switcher_->width(), (height() - switcher_->height()) / 2);
    if (swipeMonitor_) swipeMonitor_->setGeometry(rect());
}

}  // namespace zembo

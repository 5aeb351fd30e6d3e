#include "ui/panel/speed_panel.h"

#include "speedtest/speed_test_session.h"
#include "telemetry/formatting.h"
#include "ui/kit/drawing.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/realtime_speed_mode_switcher.h"
#include "ui/kit/scroll_gesture_monitor.h"
#include "ui/kit/theme.h"
#include "ui/kit/zembo_empty_state.h"
#include "ui/panel/network_header.h"
#include "ui/panel/panel_placeholders.h"

#include <QPainter>

namespace zembo {
namespace {

std::vector<QString> chipTitles() {
    std::vector<QString> titles;
    for (SpeedPeriod period : kAllSpeedPeriods) titles.push_back(chipTitle(period));
    return titles;
}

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

SpeedPanel::SpeedPanel(SpeedPanelController& page, const ZemboTelemetry& telemetry, SpeedTestSession* session,
                       std::function<void(ZemboPanelView)> showPanel, QWidget* parent)
    : PanelPage(
          QSize(kSpeedPageWidth, kSpeedPageHeight), NetworkHeaderPage::speed, chipTitles(),
          [this](int index) {
              if (page_) page_->setSelectedPeriod(kAllSpeedPeriods[static_cast<std::size_t>(index)]);
          },
          std::move(showPanel), parent),
      page_(&page),
      telemetry_(telemetry),
      session_(session) {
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
    refresh();
}

QRect SpeedPanel::contentArea() const {
    return {contentRect().left(), bodyTop(), contentRect().width(), page_ ? page_->speedContentHeight() : 0};
}

void SpeedPanel::refresh() {
    if (!page_) return;
    header()->setNetwork(telemetry_.currentNetwork, telemetry_.providerDetails);
    setSelectedChip(static_cast<int>(page_->selectedPeriod()));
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
    case SpeedContent::historyChart:
        contentView_ = new PlaceholderCard(QStringLiteral("Avg speed • ") + title(page_->selectedPeriod()), this);
        break;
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
    auto* card = qobject_cast<PlaceholderCard*>(contentView_);
    if (!card || content_ == SpeedContent::speedTest) return;
    if (content_ == SpeedContent::gauge) {
        card->setLines({rateText(telemetry_.downloadMbps), QStringLiteral("Upload ") + rateText(telemetry_.uploadMbps)});
    } else {
        card->setLines({rateText(telemetry_.averageSpeedMbps(page_->selectedPeriod()))});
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

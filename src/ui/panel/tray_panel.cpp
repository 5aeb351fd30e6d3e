#include "ui/panel/tray_panel.h"

#include "speedtest/speed_test_session.h"
#include "ui/breakdown/breakdown_panel.h"
#include "ui/kit/drawing.h"
#include "ui/kit/motion.h"
#include "ui/kit/scroll_gesture_monitor.h"
#include "ui/kit/theme.h"
#include "ui/kit/widget_snapshot.h"
#include "ui/overlays/zembo_support_prompt_overlay.h"
#include "ui/overlays/zembo_tutorial_overlay.h"
#include "ui/panel/panel_page.h"
#include "ui/panel/panel_view_switcher_dots.h"
#include "ui/panel/speed_panel.h"
#include "ui/panel/usage_page.h"
#include "ui/share/usage_share_action.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace zembo {
namespace {

// The page that slides in: faded, and cut to the panel's outline, so that a
// page shifted aside draws no square corner past the card's rounded one.
class ArrivingPageEffect final : public QGraphicsEffect {
public:
    explicit ArrivingPageEffect(QObject* parent) : QGraphicsEffect(parent) {}

    // The outline in the page's own coordinates.
    void setFrame(double opacity, const QPainterPath& outline) {
        opacity_ = opacity;
        outline_ = outline;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        if (opacity_ <= 0.0) return;
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        painter->save();
        painter->setClipPath(outline_, Qt::IntersectClip);
        painter->setOpacity(painter->opacity() * opacity_);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double opacity_ = 0.0;
    QPainterPath outline_;
};

// The telemetry's custom range, as every period selector edits it.
Binding<ZemboCustomRange> customRangeBinding(TrayPanelController& panel) {
    return {[&panel] { return panel.telemetry().customRange; },
            [&panel](const ZemboCustomRange& range) { panel.setCustomRange(range); }};
}

// An overlay comes in from transparent over `seconds`, ease-in-out.
void fadeIn(QWidget* overlay, double seconds) {
    auto* fade = new QGraphicsOpacityEffect(overlay);
    fade->setOpacity(0.0);
    overlay->setGraphicsEffect(fade);
    QPointer<QWidget> shown(overlay);
    motion::animate(
        overlay, Timing::easeInOut(seconds), [fade](double progress) { fade->setOpacity(progress); },
        [shown] {
            if (shown) shown->setGraphicsEffect(nullptr);
        });
}

// An overlay that leaves fades out and goes; it takes no more clicks, so
// the panel under it answers at once.
void fadeOutAndDelete(QWidget* overlay, double seconds) {
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fade = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(fade);
    QPointer<QWidget> leaving(overlay);
    motion::animate(
        overlay, Timing::easeInOut(seconds), [fade](double progress) { fade->setOpacity(1.0 - progress); },
        [leaving] {
            if (leaving) leaving->deleteLater();
        });
}

}  // namespace

TrayPanel::TrayPanel(TrayPanelController::Dependencies dependencies, Services services, ZemboPanelView panelView,
                     QWidget* parent)
    : QWidget(parent),
      environment_{dependencies.scheduler, dependencies.defaults, dependencies.productAnalytics, dependencies.clock,
                   services.desktop},
      services_(std::move(services)) {
    if (services_.speedTestSession && !dependencies.restoreLastSpeedTestResult) {
        QPointer<SpeedTestSession> session(services_.speedTestSession);
        dependencies.restoreLastSpeedTestResult = [session] {
            if (session) session->restoreLastResult();
        };
    }
    controller_ = std::make_unique<TrayPanelController>(std::move(dependencies), panelView);
    shareAction_ = new UsageShareAction({environment_.analytics, environment_.scheduler, services_.shareUsage}, this);

    // The window shows only what the pages draw.
    setAttribute(Qt::WA_TranslucentBackground);
    dots_ = new PanelViewSwitcherDots(controller_->panelView(), this);
    dots_->setAttribute(Qt::WA_TransparentForMouseEvents);

    TrayPanelController& c = *controller_;
    connect(&c, &TrayPanelController::panelViewAboutToChange, this, [this] { pageLeaving(); });
    connect(&c, &TrayPanelController::panelViewChanged, this, [this](ZemboPanelView view) {
        pageArrived();
        emit panelViewChanged(view);
    });
    connect(&c, &TrayPanelController::telemetryChanged, this, [this] {
        if (SpeedPanel* speed = speedPanel()) speed->refresh();
        if (BreakdownPanel* breakdown = breakdownPanel()) breakdown->setTelemetry(controller_->telemetry());
    });
    connect(&c, &TrayPanelController::tutorialStepChanged, this, [this] {
        updateTutorialOverlay();
        updateSwipeMonitor();
    });
    connect(&c, &TrayPanelController::supportPromptPresentedChanged, this, [this] {
        updateSupportPromptOverlay();
        updateSwipeMonitor();
    });
    if (SpeedTestSession* session = services_.speedTestSession) {
        connect(session, &SpeedTestSession::phaseChanged, this,
                [this](SpeedTestPhase phase) { controller_->handleSpeedTestPhaseChange(phase); });
    }
    buildPage();
    updateTutorialOverlay();
    updateSupportPromptOverlay();
    updateSwipeMonitor();
}

TrayPanel::~TrayPanel() {
    // The pages (a leaving one too) refer to the controller: they go first.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    page_ = nullptr;
}

UsagePage* TrayPanel::usagePage() const { return qobject_cast<UsagePage*>(page_); }
SpeedPanel* TrayPanel::speedPanel() const { return qobject_cast<SpeedPanel*>(page_); }
BreakdownPanel* TrayPanel::breakdownPanel() const { return qobject_cast<BreakdownPanel*>(page_); }
ZemboTutorialOverlay* TrayPanel::tutorialOverlay() const { return tutorialOverlay_; }
ZemboSupportPromptOverlay* TrayPanel::supportPromptOverlay() const { return supportPromptOverlay_; }

QSize TrayPanel::sizeHint() const { return page_ ? page_->size() : QSize(kUsagePageWidth, kUsagePageHeight); }

void TrayPanel::buildPage() {
    switch (controller_->panelView()) {
        case ZemboPanelView::usage:
            page_ = new UsagePage(*controller_, environment_, services_.provider, *shareAction_, usageGearMenuActions(),
                                  this);
            break;
        case ZemboPanelView::speed:
            page_ = new SpeedPanel(*controller_->speedPage(), controller_->telemetry(),
                                   customRangeBinding(*controller_), environment_, services_.provider,
                                   services_.speedTestSession, pageGearMenuActions(), this);
            break;
        case ZemboPanelView::breakdown: page_ = makeBreakdownPage(); break;
    }
    page_->show();
    // A page may change its own height while shown (the breakdown's legend
    // gains rows with a period of more networks): the panel grows with it,
    // or the page's bottom controls fall outside the window.
    page_->installEventFilter(this);
    dots_->setSelection(controller_->panelView());
    fitPage();
    page_->move(pageOrigin_);
}

void TrayPanel::fitPage() {
    const QSize shown = page_->size();
    QSize whole = shown;
    pageOrigin_ = QPoint();
    if (sliding_ && !outgoing_.isNull()) {
        // Each page where it rests on screen: where the window puts a panel
        // of its size, seen from where it puts the panel that holds both.
        // Without a window, both rest at the corner.
        whole = shown.expandedTo(outgoingRect_.size());
        auto restingAt = [&](QSize size) {
            const QPoint at = placement_ ? placement_(size) - placement_(whole) : QPoint();
            return QPoint(std::clamp(at.x(), 0, whole.width() - size.width()),
                          std::clamp(at.y(), 0, whole.height() - size.height()));
        };
        pageOrigin_ = restingAt(shown);
        outgoingRect_.moveTopLeft(restingAt(outgoingRect_.size()));
    }
    // The window takes the size and its place for it at once, before the
    // pages move to their places: nothing is drawn in between.
    if (size() != whole) setFixedSize(whole);
    placeOverlays();
}

bool TrayPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Resize) {
        fitPage();
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* TrayPanel::makeBreakdownPage() {
    auto* breakdown = new BreakdownPanel(environment_, pageGearMenuActions(), this);
    breakdown->setPanelView(controller_->panelView());
    breakdown->setTelemetry(controller_->telemetry());
    TrayPanelController* panel = controller_.get();
    connect(breakdown, &BreakdownPanel::customRangeChanged, this,
            [panel](const ZemboCustomRange& range) { panel->setCustomRange(range); });
    return breakdown;
}

GearMenuActions TrayPanel::pageGearMenuActions() const {
    GearMenuActions actions = services_.gearMenu;
    TrayPanelController* panel = controller_.get();
    actions.showPanel = [panel](ZemboPanelView view) { panel->switchPanel(view); };
    actions.showTutorial = [panel] { panel->startTutorial(); };
    return actions;
}

GearMenuActions TrayPanel::usageGearMenuActions() const {
    GearMenuActions actions = pageGearMenuActions();
    // The usage chart's form lives in the panel and survives page switches.
    TrayPanelController* panel = controller_.get();
    actions.toggleChartStyle = [panel] { panel->toggleUsageChartStyle(); };
    return actions;
}

void TrayPanel::pageLeaving() {
    if (animation_) animation_->stop();
    if (page_) {
        page_->setGraphicsEffect(nullptr);
        // A page off screen has no look to slide away. The picture holds
        // what the page draws and nothing behind it; it starts where the
        // page was (still shifted when a slide is cut short), whole, until
        // the slide's first frame moves it.
        outgoing_ = isVisible() ? grabDrawn(*page_) : QPixmap();
        outgoingRect_ = QRect(QPoint(), page_->size());
        outgoingOffset_ = page_->x() - pageOrigin_.x();
        outgoingOpacity_ = 1;
        // Later, not now: the switch may come from a control on the old page
        // that is still handling its click.
        disconnect(controller_.get(), nullptr, page_, nullptr);
        page_->removeEventFilter(this);
        page_->hide();
        page_->deleteLater();
        page_ = nullptr;
    }
}

void TrayPanel::pageArrived() {
    sliding_ = true;
    buildPage();
    const double sign = controller_->transitionDirection() == PanelTransitionDirection::forward ? 1.0 : -1.0;
    auto* arriving = new ArrivingPageEffect(page_);
    page_->setGraphicsEffect(arriving);
    QPointer<QWidget> page(page_);
    QPointer<ArrivingPageEffect> effect(arriving);
    animation_ = motion::animate(
        this, Timing::timingCurve(0.37, 0.0, 0.63, 1.0, kSwitchSeconds),
        [this, page, effect, sign](double progress) {
            if (!page || !effect) return;
            // The new page comes in from the side the direction names; the old one leaves the other way.
            page->move(pageOrigin_ + QPoint(static_cast<int>(std::lround(sign * kSlideOffset * (1.0 - progress))), 0));
            effect->setFrame(progress, outline().translated(-QPointF(page->pos())));
            outgoingOffset_ = -sign * kSlideOffset * progress;
            outgoingOpacity_ = 1.0 - progress;
            update();
        },
        [this, page] {
            sliding_ = false;
            outgoing_ = QPixmap();
            if (page) {
                // The panel shrinks to the page where it rests, then the
                // page moves to its corner: the same place on screen.
                fitPage();
                page->move(pageOrigin_);
                page->setGraphicsEffect(nullptr);
            }
            update();
        });
}

QRect TrayPanel::pageRect() const { return page_ ? QRect(pageOrigin_, page_->size()) : rect(); }

QPainterPath TrayPanel::outline() const {
    QPainterPath card = drawing::roundedRect(QRectF(pageRect()), PanelPage::kCornerRadius);
    if (sliding_ && !outgoing_.isNull()) {
        // Both cards, filled as one where they overlap.
        card.setFillRule(Qt::WindingFill);
        card.addPath(drawing::roundedRect(QRectF(outgoingRect_), PanelPage::kCornerRadius));
    }
    return card;
}

void TrayPanel::setPanelWindowPlacement(PanelWindowPlacement placement) { placement_ = std::move(placement); }

void TrayPanel::updateSwipeMonitor() {
    if (controller_->acceptsHorizontalSwipes()) {
        if (!swipeMonitor_) {
            swipeMonitor_ = new PanelHorizontalScrollMonitor([this](double dx) { controller_->handlePanelSwipe(dx); },
                                                             TrayPanelController::kSwipeBottomExclusion, this);
        }
    } else {
        delete swipeMonitor_;
        swipeMonitor_ = nullptr;
    }
    placeOverlays();
}

void TrayPanel::updateTutorialOverlay() {
    const std::optional<ZemboTutorialStep> step = controller_->tutorialStep();
    const double seconds = controller_->tutorialAnimationSeconds();
    if (!step) {
        if (tutorialOverlay_) {
            fadeOutAndDelete(tutorialOverlay_, seconds);
            tutorialOverlay_ = nullptr;
        }
        return;
    }
    if (tutorialOverlay_) {
        tutorialOverlay_->setStep(*step);
        return;
    }
    TrayPanelController* panel = controller_.get();
    tutorialOverlay_ = new ZemboTutorialOverlay(
        *step, [panel] { panel->runTutorial(TutorialCommand::retreat); },
        [panel] { panel->runTutorial(TutorialCommand::advance); },
        [panel] { panel->runTutorial(TutorialCommand::skip); }, this);
    tutorialOverlay_->show();
    fadeIn(tutorialOverlay_, seconds);
    placeOverlays();
}

void TrayPanel::updateSupportPromptOverlay() {
    // The prompt's own fade; it does not follow the tutorial's.
    constexpr double kFadeSeconds = 0.22;
    if (!controller_->isSupportPromptPresented()) {
        if (supportPromptOverlay_) {
            fadeOutAndDelete(supportPromptOverlay_, kFadeSeconds);
            supportPromptOverlay_ = nullptr;
        }
        return;
    }
    if (supportPromptOverlay_) {
        return;
    }
    TrayPanelController* panel = controller_.get();
    supportPromptOverlay_ = new ZemboSupportPromptOverlay(
        [panel] { panel->handleSupportPromptSupport(); }, [panel] { panel->handleSupportPromptRemindLater(); },
        [panel] { panel->handleSupportPromptDismissPermanently(); }, this);
    supportPromptOverlay_->show();
    fadeIn(supportPromptOverlay_, kFadeSeconds);
    placeOverlays();
}

void TrayPanel::placeOverlays() {
    const QRect page = pageRect();
    dots_->resize(dots_->sizeHint());
    dots_->move(page.left() + (page.width() - dots_->width()) / 2,
                page.bottom() + 1 - kDotsBottomPadding - dots_->height());
    dots_->raise();
    // The tutorial covers the whole page, dots included; the prompt lies above it.
    if (tutorialOverlay_) {
        tutorialOverlay_->setGeometry(page);
        tutorialOverlay_->raise();
    }
    if (supportPromptOverlay_) {
        supportPromptOverlay_->setGeometry(page);
        supportPromptOverlay_->raise();
    }
}

// What was published while the window was closed shows at once: the pages
// catch up while their motion is still held, so no number rolls from a
// value nobody saw, and only then may they move again.
void TrayPanel::panelWindowWillOpen() {
    controller_->handlePanelWillOpen();
    motion::release(this);
}

void TrayPanel::panelWindowDidOpen() { controller_->handlePanelOpen(); }

// A closed panel does no work: its pages take no values and every motion in
// it ends or waits; the decisions go on.
void TrayPanel::panelWindowDidClose() {
    motion::hold(this);
    controller_->handlePanelClose();
}

void TrayPanel::paintEvent(QPaintEvent*) {
    if (!sliding_) return;
    // The pages are one card: under the slide it stays whole and opaque, and
    // the pages fade over it. Fading over the clear window instead shows the
    // desktop's black through them where no compositor runs.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = outline();
    drawing::fillPath(painter, card, theme::color(ThemeColor::panelCardBackground));
    if (outgoing_.isNull()) return;
    painter.setClipPath(card);
    painter.setOpacity(outgoingOpacity_);
    painter.drawPixmap(QPointF(outgoingRect_.topLeft()) + QPointF(outgoingOffset_, 0), outgoing_);
}

}  // namespace zembo

#include "moc_tray_panel.cpp"

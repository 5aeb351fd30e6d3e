#pragma once

#include "ui/charts/chart_environment.h"
#include "ui/controls/gear_menu_model.h"
#include "ui/panel/tray_panel_controller.h"
#include "ui/panel/panel_window_content.h"
#include "ui/provider/provider_view_services.h"

#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QVariantAnimation;

namespace zembo {

class BreakdownPanel;
class PanelHorizontalScrollMonitor;
class PanelViewSwitcherDots;
class SpeedPanel;
class SpeedTestSession;
class UsagePage;
class UsageShareAction;
class ZemboSupportPromptOverlay;
class ZemboTutorialOverlay;

// The panel that drops from the tray icon: one page at a time (usage,
// speed, breakdown), a slide between them in page order, the page dots, a
// horizontal swipe through the pages, and the window's opening and closing.
// It takes the size of the page it shows; while one page gives way to
// another of a different size it holds both, each where it stays on screen,
// on the cards of both. The decisions are the controller's; this widget
// paints them and forwards the events, the window's opening and closing
// among them: the window tells those, its own showing and hiding are not
// watched.
class TrayPanel final : public QWidget, public PanelWindowContent {
    Q_OBJECT
public:
    // The app's objects the panel reaches besides the controller's own.
    struct Services {
        // The desktop the panel's windows show on.
        DesktopIntegration& desktop;
        SpeedTestSession* speedTestSession = nullptr;
        // The gear menus' entries that are the program's (settings, feedback,
        // login item, quit, support); the panel adds each page's own.
        GearMenuActions gearMenu;
        // Shares the selected usage period (the usage page's share button).
        std::function<void(const ZemboTelemetry&, QWidget* anchor)> shareUsage;
        // What the pages' provider pills use.
        ProviderViewServices provider;
    };

    static constexpr int kDotsBottomPadding = 12;
    static constexpr int kSlideOffset = 18;
    static constexpr double kSwitchSeconds = 0.36;

    // `panelView` is the first page when the dependencies bring no selection kept by the app.
    TrayPanel(TrayPanelController::Dependencies dependencies, Services services,
              ZemboPanelView panelView = ZemboPanelView::usage, QWidget* parent = nullptr);
    ~TrayPanel() override;

    TrayPanelController& controller() { return *controller_; }

    UsagePage* usagePage() const;
    SpeedPanel* speedPanel() const;
    BreakdownPanel* breakdownPanel() const;
    // The usage share's confirmation outlives the page that shows it.
    UsageShareAction* usageShareAction() const { return shareAction_; }
    PanelViewSwitcherDots* dots() const { return dots_; }
    PanelHorizontalScrollMonitor* swipeMonitor() const { return swipeMonitor_; }
    // The layers over the pages while the tutorial runs / the support prompt
    // shows; none otherwise (a fading one is gone already).
    ZemboTutorialOverlay* tutorialOverlay() const;
    ZemboSupportPromptOverlay* supportPromptOverlay() const;

    QSize sizeHint() const override;

    void panelWindowWillOpen() override;
    void panelWindowDidOpen() override;
    void panelWindowDidClose() override;
    void setPanelWindowPlacement(PanelWindowPlacement placement) override;
    QPainterPath panelWindowOutline() const override { return outline(); }

signals:
    // The shown page changed, by the panel's own controls or otherwise.
    void panelViewChanged(zembo::ZemboPanelView view);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage();
    // The panel takes the shown page's size (during a switch, the size that
    // holds the leaving page and the shown one where each stays on screen),
    // and the overlays follow the shown page.
    void fitPage();
    QWidget* makeBreakdownPage();
    void pageLeaving();
    void pageArrived();
    // The card every page is: the shown page's, with the leaving page's
    // during a switch.
    QPainterPath outline() const;
    // Where the shown page rests in the panel.
    QRect pageRect() const;
    void updateSwipeMonitor();
    void placeOverlays();
    void updateTutorialOverlay();
    void updateSupportPromptOverlay();
    // The program's gear menu entries with the panel's page switch and tutorial.
    GearMenuActions pageGearMenuActions() const;
    GearMenuActions usageGearMenuActions() const;

    ChartEnvironment environment_;
    std::unique_ptr<TrayPanelController> controller_;
    Services services_;
    UsageShareAction* shareAction_ = nullptr;
    QWidget* page_ = nullptr;
    PanelViewSwitcherDots* dots_;
    PanelHorizontalScrollMonitor* swipeMonitor_ = nullptr;
    PanelWindowPlacement placement_;
    // While a page slides in, and the page that is leaving, as it looked:
    // where it rests and how far it has slid from there.
    bool sliding_ = false;
    QPixmap outgoing_;
    QRect outgoingRect_;
    double outgoingOffset_ = 0;
    double outgoingOpacity_ = 1;
    // Where the shown page rests in the panel: its corner, but for a switch
    // between sizes.
    QPoint pageOrigin_;
    QPointer<QVariantAnimation> animation_;
    QPointer<ZemboTutorialOverlay> tutorialOverlay_;
    QPointer<ZemboSupportPromptOverlay> supportPromptOverlay_;
};

}  // namespace zembo

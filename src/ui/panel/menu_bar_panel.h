#pragma once

#include "ui/charts/chart_environment.h"
#include "ui/panel/menu_bar_panel_controller.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QVariantAnimation;

namespace zembo {

class BreakdownPanel;
class PanelHorizontalScrollMonitor;
class PanelViewSwitcherDots;
class PanelWindowActivityMonitor;
class SpeedPanel;
class SpeedTestSession;
class UsagePage;
class ZemboNotificationRouteCoordinator;

// The panel that drops from the tray icon: one page at a time (usage,
// speed, breakdown), a slide between them in page order, the page dots, a
// horizontal swipe through the pages, and the window's opening and closing.
// It takes the size of the page it shows. The decisions are the
// controller's; this widget paints them and forwards the events.
class MenuBarPanel final : public QWidget {
    Q_OBJECT
public:
    // The app's objects the panel reaches besides the controller's own.
    struct Services {
        SpeedTestSession* speedTestSession = nullptr;
        ZemboNotificationRouteCoordinator* routeCoordinator = nullptr;
        // Brings the program forward and opens the settings window.
        std::function<void()> openSettingsWindow;
        std::function<void()> quit;
    };

    static constexpr int kDotsBottomPadding = 12;
    static constexpr int kSlideOffset = 18;
    static constexpr double kSwitchSeconds = 0.36;

    MenuBarPanel(MenuBarPanelController::Dependencies dependencies, Services services,
                 ZemboPanelView panelView = ZemboPanelView::usage, QWidget* parent = nullptr);
    ~MenuBarPanel() override;

    MenuBarPanelController& controller() { return *controller_; }
    // The app's own write of the shown page (a notification route, the
    // default opening view).
    void setPanelView(ZemboPanelView view) { controller_->setPanelView(view); }

    QWidget* currentPage() const { return page_; }
    UsagePage* usagePage() const;
    SpeedPanel* speedPanel() const;
    BreakdownPanel* breakdownPanel() const;
    PanelViewSwitcherDots* dots() const { return dots_; }
    PanelHorizontalScrollMonitor* swipeMonitor() const { return swipeMonitor_; }
    PanelWindowActivityMonitor* activityMonitor() const { return activityMonitor_; }
    bool isSwitching() const { return !outgoing_.isNull(); }

    QSize sizeHint() const override;

signals:
    // The shown page changed, by the panel's own controls or otherwise.
    void panelViewChanged(zembo::ZemboPanelView view);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildPage();
    QWidget* makeBreakdownPage();
    void pageLeaving();
    void pageArrived();
    void updateSwipeMonitor();
    void placeOverlays();

    ChartEnvironment environment_;
    std::unique_ptr<MenuBarPanelController> controller_;
    Services services_;
    QWidget* page_ = nullptr;
    PanelViewSwitcherDots* dots_;
    PanelHorizontalScrollMonitor* swipeMonitor_ = nullptr;
    PanelWindowActivityMonitor* activityMonitor_;
    // The page that is leaving, as it looked, while the slide runs.
    QPixmap outgoing_;
    double outgoingOffset_ = 0;
    double outgoingOpacity_ = 1;
    QPointer<QVariantAnimation> animation_;
};

}  // namespace zembo

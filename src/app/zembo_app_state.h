#pragma once

#include "app/tray_status.h"
#include "notifications/zembo_notification_route.h"
#include "telemetry/model/zembo_panel_view.h"

#include <QObject>
#include <QString>

namespace zembo {

class AnalyticsTracker;
class Scheduler;
class UserDefaults;
struct ZemboTelemetry;

// The application's shared navigation state, without widgets: which panel
// view is selected (the panel reads it here and asks here to change it), the
// default opening view applied once per run, the "view_opened" reports, the
// route requests of clicked notifications (the one subscriber: it hands each
// on to the panel) and the tray's status figure. Main thread only.
class ZemboAppState final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        UserDefaults& defaults;
        AnalyticsTracker& tracker;
        Scheduler& mainThread;
        ZemboNotificationRouteCoordinator& coordinator;
    };

    explicit ZemboAppState(Dependencies dependencies, QObject* parent = nullptr);

    ZemboPanelView panelView() const { return panelView_; }
    // A different view is announced and reported as opened; the same one does nothing.
    void setPanelView(ZemboPanelView view);

    bool didApplyDefaultOpeningView() const { return didApplyDefaultOpeningView_; }
    // Once per run: selects the view the default-opening-view setting names,
    // when it names one exactly.
    void applyDefaultOpeningViewIfNeeded();

    // The panel's content came on screen: the default opening view (the
    // first time), then the clicked notifications' requests (the waiting one
    // at once, the first time, so a click that opened the panel wins over
    // the default), then "view_opened" for the view shown. Each later
    // request is handed on (routeRequested) before its view is selected; the
    // waiting one reaches the panel as its held route.
    void panelContentAppeared();

    // The stored settings, with the registered defaults' values when absent.
    QString trayDisplayMode() const;
    QString defaultOpeningView() const;
    QString appearance() const;

    TrayStatus trayStatus(const ZemboTelemetry& telemetry) const;

signals:
    void panelViewChanged(zembo::ZemboPanelView view);
    void routeRequested(const zembo::ZemboNotificationRouteRequest& request);
    // The display mode or the usage units changed: the status figure may read differently.
    void statusSettingsChanged();
    // The appearance setting changed: the panel may draw in another scheme.
    void appearanceChanged();

private:
    void reportViewOpened(ZemboPanelView view);

    Dependencies d_;
    ZemboPanelView panelView_ = ZemboPanelView::usage;
    bool didApplyDefaultOpeningView_ = false;
    bool followsRoutes_ = false;
};

}  // namespace zembo

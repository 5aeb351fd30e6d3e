#include "app/zembo_app_state.h"

#include "analytics/analytics_tracker.h"
#include "notifications/zembo_notification_route.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "platform/settings_keys.h"

#include <QPointer>

namespace zembo {

ZemboAppState::ZemboAppState(Dependencies dependencies, QObject* parent) : QObject(parent), d_(dependencies) {
    connect(&d_.defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == keys::settings::menuBarDisplayMode || key == keys::settings::usageUnits) {
            emit statusSettingsChanged();
        } else if (key == keys::settings::appearance) {
            emit appearanceChanged();
        }
    });
}

void ZemboAppState::setPanelView(ZemboPanelView view) {
    if (view == panelView_) return;
    panelView_ = view;
    emit panelViewChanged(view);
    reportViewOpened(view);
}

void ZemboAppState::applyDefaultOpeningViewIfNeeded() {
    if (didApplyDefaultOpeningView_) return;
    // Set first, so a setting that names no view is not tried again.
    didApplyDefaultOpeningView_ = true;
    if (const auto view = parsePanelView(defaultOpeningView())) {
        setPanelView(*view);
    }
}

void ZemboAppState::panelContentAppeared() {
    applyDefaultOpeningViewIfNeeded();
    if (!followsRoutes_) {
        d_.coordinator.subscribe(this, [this](const ZemboNotificationRouteRequest& request) {
            // A shown speed page takes its detail before the view changes.
            if (followsRoutes_) emit routeRequested(request);
            setPanelView(request.panelView);
        });
        followsRoutes_ = true;
    }
    reportViewOpened(panelView_);
}

QString ZemboAppState::trayDisplayMode() const { return textSetting(d_.defaults, keys::settings::menuBarDisplayMode); }

QString ZemboAppState::defaultOpeningView() const {
    return textSetting(d_.defaults, keys::settings::defaultOpeningView);
}

QString ZemboAppState::appearance() const { return textSetting(d_.defaults, keys::settings::appearance); }

TrayStatus ZemboAppState::trayStatus(const ZemboTelemetry& telemetry) const {
    return zembo::trayStatus(trayDisplayMode(), panelView_, telemetry, d_.defaults);
}

void ZemboAppState::reportViewOpened(ZemboPanelView view) {
    // The tracker is one of this object's dependencies, which outlive it,
    // not necessarily the queued task: the report is dropped with this object.
    d_.mainThread.post([self = QPointer(this), view] {
        if (self) {
            self->d_.tracker.track(QStringLiteral("view_opened"), {{QStringLiteral("view_name"), rawValue(view)}});
        }
    });
}

}  // namespace zembo

#include "moc_zembo_app_state.cpp"

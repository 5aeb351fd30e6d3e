/*
 * Turns the tray display mode, the panel view and the telemetry into the tray's symbol, its label
 * and the number behind the label.
 */
#include "app/tray_status.h"

#include "platform/settings_values.h"
#include "telemetry/model/formatting.h"
#include "telemetry/model/zembo_telemetry.h"

namespace zembo {

TrayStatus trayStatus(const QString& displayMode, ZemboPanelView panelView, const ZemboTelemetry& telemetry,
                      const UserDefaults& defaults) {
    ZemboPanelView form = panelView;
    // "adaptive" and every unknown text follow the panel view.
    const std::optional<TrayDisplayMode> mode = trayDisplayModeFromRawValue(displayMode);
    // An explicit mode overrides the panel view: "speed" while the panel shows the breakdown gives
    // the bolt symbol and the download rate.
    if (mode == TrayDisplayMode::usage) {
        form = ZemboPanelView::usage;
    } else if (mode == TrayDisplayMode::speed) {
        form = ZemboPanelView::speed;
    }
    switch (form) {
        case ZemboPanelView::speed:
            return {QStringLiteral("bolt.horizontal.fill"), formatRateQuantity(telemetry.downloadMbps).text(),
                    telemetry.downloadMbps};
        case ZemboPanelView::breakdown:
            return {QStringLiteral("chart.pie.fill"), formatByteQuantity(telemetry.todayUsedGB, defaults).text(),
                    telemetry.todayUsedGB};
        // Usage falls through to the shared return below, which gives today's usage with the
        // download-arrow symbol.
        case ZemboPanelView::usage: break;
    }
    return {QStringLiteral("arrow.down.circle.fill"), formatByteQuantity(telemetry.todayUsedGB, defaults).text(),
            telemetry.todayUsedGB};
}

}  // namespace zembo

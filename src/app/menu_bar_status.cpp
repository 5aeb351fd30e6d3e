/*
 * Picks the tray's icon name, text and value from the stored display mode, the panel view and the
 * current telemetry. An explicit usage or speed mode overrides the panel view, and the form that
 * results selects either download speed or today's usage.
 */
#include "app/menu_bar_status.h"

#include "platform/settings_values.h"
#include "telemetry/model/formatting.h"
#include "telemetry/model/zembo_telemetry.h"

namespace zembo {

namespace {

QString joined(const FormattedQuantity& quantity) { return quantity.amount + QLatin1Char(' ') + quantity.unit; }

}  // namespace

MenuBarStatus menuBarStatus(const QString& displayMode, ZemboPanelView panelView, const ZemboTelemetry& telemetry,
                            const UserDefaults& defaults) {
    ZemboPanelView form = panelView;
    // "adaptive" and every unknown text follow the panel view.
    const std::optional<MenuBarDisplayMode> mode = menuBarDisplayModeFromRawValue(displayMode);
    if (mode == MenuBarDisplayMode::usage) {
        form = ZemboPanelView::usage;
    } else if (mode == MenuBarDisplayMode::speed) {
        form = ZemboPanelView::speed;
    }
    switch (form) {
    case ZemboPanelView::speed:
        return {QStringLiteral("bolt.horizontal.fill"), joined(formatRateQuantity(telemetry.downloadMbps)),
                telemetry.downloadMbps};
    // Same text and value as usage; only the icon differs.
    case ZemboPanelView::breakdown:
        return {QStringLiteral("chart.pie.fill"), joined(formatByteQuantity(telemetry.todayUsedGB, defaults)),
                telemetry.todayUsedGB};
    case ZemboPanelView::usage:
        break;
    }
    // The usage form, and any view value no case returns for, end here, so a result is always
    // returned.
    return {QStringLiteral("arrow.down.circle.fill"), joined(formatByteQuantity(telemetry.todayUsedGB, defaults)),
            telemetry.todayUsedGB};
}

}  // namespace zembo

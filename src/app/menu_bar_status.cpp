#include "app/menu_bar_status.h"

#include "telemetry/formatting.h"
#include "telemetry/zembo_telemetry.h"

namespace zembo {

namespace {

QString joined(const FormattedQuantity& quantity) { return quantity.amount + QLatin1Char(' ') + quantity.unit; }

}  // namespace

MenuBarStatus menuBarStatus(const QString& displayMode, ZemboPanelView panelView, const ZemboTelemetry& telemetry,
                            const UserDefaults& defaults) {
    ZemboPanelView form = panelView;
    if (displayMode == QLatin1String("usage")) {
        form = ZemboPanelView::usage;
    } else if (displayMode == QLatin1String("speed")) {
        form = ZemboPanelView::speed;
    }
    switch (form) {
    case ZemboPanelView::speed:
        return {QStringLiteral("bolt.horizontal.fill"), joined(formatRateQuantity(telemetry.downloadMbps)),
                telemetry.downloadMbps};
    case ZemboPanelView::breakdown:
        return {QStringLiteral("chart.pie.fill"), joined(formatByteQuantity(telemetry.todayUsedGB, defaults)),
                telemetry.todayUsedGB};
    case ZemboPanelView::usage:
        break;
    }
    return {QStringLiteral("arrow.down.circle.fill"), joined(formatByteQuantity(telemetry.todayUsedGB, defaults)),
            telemetry.todayUsedGB};
}

}  // namespace zembo

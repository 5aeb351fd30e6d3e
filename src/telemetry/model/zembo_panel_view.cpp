/*
 * Maps the panel views and notification route details to and from their stored raw strings, gives
 * each view the title the user reads, and steps through the views in kAllPanelViews order,
 * wrapping round at either end.
 */
#include "telemetry/model/zembo_panel_view.h"

namespace zembo {

QString rawValue(ZemboPanelView view) {
    switch (view) {
        case ZemboPanelView::usage: return QStringLiteral("usage");
        case ZemboPanelView::speed: return QStringLiteral("speed");
        case ZemboPanelView::breakdown: return QStringLiteral("breakdown");
    }
    // Reached only for a value outside the enumerators. The empty result matches no known raw
    // value.
    return {};
}

QString title(ZemboPanelView view) {
    switch (view) {
        case ZemboPanelView::usage: return QStringLiteral("Usage");
        case ZemboPanelView::speed: return QStringLiteral("Speed");
        case ZemboPanelView::breakdown: return QStringLiteral("Breakdown");
    }
    return {};
}

std::optional<ZemboPanelView> parsePanelView(const QString& text) {
    for (const ZemboPanelView view : kAllPanelViews) {
        if (rawValue(view) == text) return view;
    }
    return std::nullopt;
}

ZemboPanelView next(ZemboPanelView view) {
    const std::size_t i = static_cast<std::size_t>(view);
    // Relies on the enumerators' values 0, 1, 2 matching their positions in kAllPanelViews. For
    // breakdown (2), (2+1)%3 = 0 gives usage.
    return kAllPanelViews[(i + 1) % kAllPanelViews.size()];
}

ZemboPanelView previous(ZemboPanelView view) {
    const std::size_t i = static_cast<std::size_t>(view);
    // Adding the size before subtracting keeps the unsigned index from going below zero: usage (0)
    // gives (0+3−1)%3 = 2, which is breakdown.
    return kAllPanelViews[(i + kAllPanelViews.size() - 1) % kAllPanelViews.size()];
}

QString rawValue(ZemboNotificationRouteDetail detail) {
    switch (detail) {
        case ZemboNotificationRouteDetail::speedTestResult: return QStringLiteral("speedTestResult");
        case ZemboNotificationRouteDetail::activityMonitorNetwork: return QStringLiteral("activityMonitorNetwork");
    }
    return {};
}

std::optional<ZemboNotificationRouteDetail> parseRouteDetail(const QString& text) {
    // A new route detail parses only once it is listed here as well as in rawValue.
    for (const auto detail :
         {ZemboNotificationRouteDetail::speedTestResult, ZemboNotificationRouteDetail::activityMonitorNetwork}) {
        if (rawValue(detail) == text) return detail;
    }
    return std::nullopt;
}

}  // namespace zembo

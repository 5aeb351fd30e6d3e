#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace zembo {

// The three views of the tray panel, in the order the panel steps through
// them. The raw values are what the default-opening-view setting stores,
// what a notification carries under "zembo.panelView" and what the
// "view_name" analytics parameter reports.
enum class ZemboPanelView { usage, speed, breakdown };

inline constexpr std::array<ZemboPanelView, 3> kAllPanelViews = {ZemboPanelView::usage, ZemboPanelView::speed,
                                                                 ZemboPanelView::breakdown};

QString rawValue(ZemboPanelView view);
// The view's name as the user reads it: "Usage", "Speed", "Breakdown".
QString title(ZemboPanelView view);
// The view whose raw value equals the text exactly (case-sensitive, no trimming).
std::optional<ZemboPanelView> parsePanelView(const QString& text);
// The following and the preceding view, wrapping round.
ZemboPanelView next(ZemboPanelView view);
ZemboPanelView previous(ZemboPanelView view);

// Which way the panel slides when its view changes.
enum class PanelTransitionDirection { forward, backward };

// What a notification asks of the view it opens, besides showing it.
enum class ZemboNotificationRouteDetail { speedTestResult, activityMonitorNetwork };

QString rawValue(ZemboNotificationRouteDetail detail);
// Exact comparison; an unknown text gives none.
std::optional<ZemboNotificationRouteDetail> parseRouteDetail(const QString& text);

}  // namespace zembo

template <>
struct std::hash<zembo::ZemboPanelView> {
    std::size_t operator()(zembo::ZemboPanelView v) const noexcept { return static_cast<std::size_t>(v); }
};
template <>
struct std::hash<zembo::ZemboNotificationRouteDetail> {
    std::size_t operator()(zembo::ZemboNotificationRouteDetail d) const noexcept { return static_cast<std::size_t>(d); }
};

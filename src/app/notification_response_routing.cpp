/*
 * Turns a clicked notification into queued main-thread effects, using the routing's analytics,
 * defaults, coordinator and callbacks. The response's userInfo gives a panel view and an optional
 * detail, and these choose between the system monitor and a route request. Each effect goes
 * through one post helper that adds the owner check.
 */
#include "app/notification_response_routing.h"

#include "analytics/product_analytics.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "platform/settings_keys.h"

#include <QPointer>

namespace zembo {

namespace {

const QString kPanelViewKey = QStringLiteral("zembo.panelView");
const QString kDetailKey = QStringLiteral("zembo.detail");

// A missing key gives nullopt; the stored text is returned unparsed.
std::optional<QString> userInfoText(const NotificationResponse& response, const QString& key) {
    const auto it = response.userInfo.find(key);
    if (it == response.userInfo.end()) return std::nullopt;
    return it->second;
}

}  // namespace

void handleNotificationResponse(const NotificationResponse& response, const std::function<void()>& completion,
                                const NotificationResponseRouting& routing) {
    // owned is fixed at call time: a null owner means always run, while a QPointer to a set owner
    // turns null once that object is destroyed, and the effect is then skipped. routing is
    // captured by reference, so this helper is used only inside this call.
    const auto post = [&routing, owned = routing.owner != nullptr,
                       owner = QPointer<const QObject>(routing.owner)](std::function<void()> effect) {
        routing.mainThread.post([owned, owner, effect = std::move(effect)] {
            if (!owned || owner) {
                effect();
            }
        });
    };
    // Only a plain click on an identifier with the "Zembo." prefix counts as opened; other clicks
    // still route below.
    if (response.actionIdentifier == kDefaultNotificationAction &&
        response.identifier.startsWith(QLatin1String("Zembo."))) {
        ProductAnalytics* analytics = &routing.analytics;
        post([analytics] { analytics->capture(ZemboPostHogEvent::notificationOpened); });
    }

    const auto panelText = userInfoText(response, kPanelViewKey);
    // An absent or unparseable panel view leaves only the analytics event and the completion.
    const auto panelView = panelText ? parsePanelView(*panelText) : std::nullopt;
    if (panelView) {
        const auto detailText = userInfoText(response, kDetailKey);
        const auto detail = detailText ? parseRouteDetail(*detailText) : std::nullopt;
        // Only a stored false keeps a usage summary in the panel; absent or
        // any other type counts as on.
        const std::optional<DefaultsValue> opensMonitor =
            routing.defaults.object(keys::settings::usageSummariesOpenActivityMonitor);
        const bool storedFalse =
            opensMonitor && std::holds_alternative<bool>(*opensMonitor) && !std::get<bool>(*opensMonitor);
        // A missing or unparseable detail is nullopt, which never matches, so the panel route is
        // taken.
        if (detail == ZemboNotificationRouteDetail::activityMonitorNetwork && !storedFalse) {
            post(routing.openActivityMonitor);
        } else {
            ZemboNotificationRouteCoordinator* coordinator = &routing.coordinator;
            // Captured by value or pointer, since routing may be gone when the task runs; a fresh
            // UUID makes each click a separate request, even for the same view.
            post([coordinator, view = *panelView, detail, activate = routing.activateApplication] {
                coordinator->setRequest(ZemboNotificationRouteRequest{QUuid::createUuid(), view, detail});
                activate();
            });
        }
    }
    completion();
}

}  // namespace zembo

/*
 * Keeps the last click request and replays it: setRequest stores and signals, and subscribe calls
 * the handler at once, then on each signal with request_ as it is at delivery.
 */
#include "notifications/zembo_notification_route.h"

namespace zembo {

void ZemboNotificationRouteCoordinator::setRequest(std::optional<ZemboNotificationRouteRequest> request) {
    request_ = std::move(request);
    emit requestChanged();
}

QMetaObject::Connection ZemboNotificationRouteCoordinator::subscribe(
    const QObject* context, std::function<void(const ZemboNotificationRouteRequest&)> handler) {
    if (request_) {
        handler(*request_);
    }
    return connect(this, &ZemboNotificationRouteCoordinator::requestChanged, context, [this, handler] {
        if (request_) {
            handler(*request_);
        }
    });
}

}  // namespace zembo

#include "moc_zembo_notification_route.cpp"

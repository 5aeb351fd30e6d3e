#pragma once

#include "notifications/zembo_notification_route.h"
#include "platform/notification_service.h"

#include <QObject>
#include <functional>

namespace zembo {

class ProductAnalytics;
class Scheduler;
class UserDefaults;

// What a click on a notification reaches.
struct NotificationResponseRouting {
    ProductAnalytics& analytics;
    const UserDefaults& defaults;
    Scheduler& mainThread;
    ZemboNotificationRouteCoordinator& coordinator;
    // Opens the desktop's system monitor.
    std::function<void()> openActivityMonitor;
    // Brings the program forward: on the desktop, opens the tray panel.
    std::function<void()> activateApplication;
    // What the effects use belongs to this object: an effect still queued
    // when it is gone is dropped. None: they always run.
    const QObject* owner = nullptr;
};

// The action a plain click on the notification reports.
inline const QString kDefaultNotificationAction = QStringLiteral("default");

// Turns a click into its effects: the "notification_opened" event for a
// plain click on one of our notifications, then either the system monitor
// (usage summaries, unless the user turned that off) or a route request for
// the notification's panel view followed by activation. Every effect runs
// in its own task on the main thread, in that order; completion is called
// once, before any of them. Safe to call from any thread.
void handleNotificationResponse(const NotificationResponse& response, const std::function<void()>& completion,
                                const NotificationResponseRouting& routing);

}  // namespace zembo

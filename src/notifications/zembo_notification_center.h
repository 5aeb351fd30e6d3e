#pragma once

#include "notifications/zembo_notification_category.h"
#include "notifications/zembo_notification_context.h"
#include "platform/notification_service.h"

#include <functional>
#include <memory>

namespace zembo {

class AnalyticsTracker;
class Clock;
class ProductAnalytics;
class RandomSource;
class Scheduler;
class UserDefaults;
class ZemboNotificationSoundPlayer;

// The one place that talks to the desktop's notification service: asks for
// permission once per installation, applies the rate limits, picks and fills
// a template, posts it with the identifiers a click brings back, plays the
// program's tone and reports what happened to both analytics channels.
// Lives on the main thread; flows in progress keep what they need alive.
class ZemboNotificationCenter {
public:
    struct Dependencies {
        NotificationService& service;
        UserDefaults& defaults;
        Clock& clock;
        Scheduler& scheduler;
        RandomSource& random;
        ProductAnalytics& productAnalytics;
        // The product-analytics service's flag that keeps one prompt from
        // being reported twice (ZemboPostHogService::notificationRequestInFlight).
        bool& notificationRequestInFlight;
        AnalyticsTracker& analyticsTracker;
        // None: no tone.
        ZemboNotificationSoundPlayer* soundPlayer = nullptr;
        // Set once a post has asked for permission while it was undecided;
        // shared by the run's centres. None: this centre keeps its own.
        bool* permissionAskedThisRun = nullptr;
    };

    static inline const QString kToneFileName = QStringLiteral("zembo-notification.wav");

    explicit ZemboNotificationCenter(Dependencies dependencies);
    virtual ~ZemboNotificationCenter();
    ZemboNotificationCenter(const ZemboNotificationCenter&) = delete;
    ZemboNotificationCenter& operator=(const ZemboNotificationCenter&) = delete;

    // Starts the permission flow once per installation, while notifications
    // are switched on; returns at once.
    virtual void requestAuthorizationIfNeeded();
    // The permission flow; done gets whether permission was granted (false
    // after an error) once its Google Analytics event has been handled.
    void requestAuthorization(std::function<void(bool granted)> done = {});
    // Posts a notification of the category when the desktop allows it,
    // asking for permission first when that was never decided, at most once
    // per run: without a notification server the status stays undecided, and
    // every post would ask (and report the prompt) again.
    virtual void notify(ZemboNotificationCategory category, const ZemboNotificationContext& context);
    // Applies the rate limits, renders a template and hands the request to
    // the service.
    void postNotification(ZemboNotificationCategory category, const ZemboNotificationContext& context, bool playTone);

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace zembo

/*
 * Drives desktop notifications through one shared Core. notify reads the service's authorization
 * status and then either posts, asks for permission first, or drops the post. requestAuthorization
 * asks the service, reports the outcome to the analytics tracker (and to product analytics for the
 * flow that prompted), then calls done. postNotification checks the stored gating, picks and
 * renders a template, hands the request to the service and records post times. The service and
 * scheduler callbacks capture a shared_ptr to Core, so a flow in progress outlives the centre,
 * while the in-flight flag and the asked-this-run flag are state shared beyond it.
 */
#include "notifications/zembo_notification_center.h"
#include "platform/settings_keys.h"

#include "analytics/analytics_tracker.h"
#include "analytics/product_analytics.h"
#include "notifications/notification_gating.h"
#include "notifications/template_choice.h"
#include "notifications/zembo_notification_sound_player.h"
#include "platform/clock.h"
#include "platform/logging.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "platform/when_finished.h"

namespace zembo {

namespace {

const QString kGrantedEvent = QStringLiteral("notification_permission_granted");
const QString kDeniedEvent = QStringLiteral("notification_permission_denied");

}  // namespace

// Callbacks capture a shared_ptr to it, which is why it derives from enable_shared_from_this.
struct ZemboNotificationCenter::Core : std::enable_shared_from_this<Core> {
    explicit Core(Dependencies d) : deps(d) {}
    Dependencies deps;
    bool ownPermissionAsked = false;

    bool& permissionAskedThisRun() {
        return deps.permissionAskedThisRun ? *deps.permissionAskedThisRun : ownPermissionAsked;
    }

    // Both the service's sound setting and the stored program setting (true when unset) must allow
    // the tone.
    bool toneWanted(const NotificationSettings& settings) const {
        return settings.soundEnabled && boolSetting(deps.defaults, keys::settings::notificationSoundEnabled, true);
    }

    void requestAuthorization(std::function<void(bool)> done) {
        auto self = shared_from_this();
        deps.service.notificationSettings([self, done = std::move(done)](NotificationSettings settings) mutable {
            bool prompted = false;
            // This is set here as well as in notify, so a direct call while undecided also stops
            // later posts from asking this run.
            if (settings.authorizationStatus == NotificationAuthorization::notDetermined) {
                self->permissionAskedThisRun() = true;
            }
            // Only one flow reports the prompt event at a time; an overlapping flow still asks the
            // service, with prompted false.
            if (settings.authorizationStatus == NotificationAuthorization::notDetermined &&
                !self->deps.notificationRequestInFlight) {
                self->deps.notificationRequestInFlight = true;
                self->deps.productAnalytics.capture(ZemboPostHogEvent::notificationPermissionPrompted);
                prompted = true;
            }
            self->deps.service.requestAuthorization(
                [self, prompted, done = std::move(done)](bool granted, std::optional<QString> error) mutable {
                    self->authorizationAnswered(granted, error, prompted, std::move(done));
                });
        });
    }

    // Turns the service's answer into the tracker event and, for the flow that prompted, a product
    // event, then calls done once the tracker's work has finished.
    void authorizationAnswered(bool granted, const std::optional<QString>& error, bool prompted,
                               std::function<void(bool)> done) {
        auto self = shared_from_this();
        // On error, done (if set) gets false whatever granted says, after the denied event is
        // tracked.
        if (error) {
            qCWarning(zemboLog) << "Notification authorization failed:" << *error;
            deps.productAnalytics.capture(ZemboPostHogEvent::appError,
                                          {{QStringLiteral("category"), QStringLiteral("notification_authorization")}});
            // Only the flow that set the in-flight flag clears it, so an overlapping flow's error
            // cannot clear a pending prompt's flag.
            if (prompted) {
                deps.notificationRequestInFlight = false;
            }
            whenFinished(deps.analyticsTracker.track(kDeniedEvent), [self, done = std::move(done)] {
                if (done) done(false);
            });
            return;
        }
        auto finish = [self, granted, done = std::move(done)]() mutable {
            whenFinished(self->deps.analyticsTracker.track(granted ? kGrantedEvent : kDeniedEvent),
                         [granted, done = std::move(done)] {
                             if (done) done(granted);
                         });
        };
        if (!prompted) {
            finish();
            return;
        }
        // The status read after the answer decides the product event: denied reports denied, the
        // three allowed statuses report granted, and a still-undecided status reports neither.
        deps.service.notificationSettings([self, finish = std::move(finish)](NotificationSettings settings) mutable {
            switch (settings.authorizationStatus) {
                case NotificationAuthorization::denied:
                    self->deps.productAnalytics.capture(ZemboPostHogEvent::notificationPermissionDenied);
                    break;
                case NotificationAuthorization::authorized:
                case NotificationAuthorization::provisional:
                case NotificationAuthorization::ephemeral:
                    self->deps.productAnalytics.capture(ZemboPostHogEvent::notificationPermissionGranted);
                    break;
                case NotificationAuthorization::notDetermined: break;
            }
            self->deps.notificationRequestInFlight = false;
            finish();
        });
    }

    // Example: an undecided status on the first notify of a run sets the asked flag and requests
    // permission, while a second notify still undecided, say with no notification server, is
    // dropped without asking.
    void notify(ZemboNotificationCategory category, const ZemboNotificationContext& context) {
        auto self = shared_from_this();
        deps.service.notificationSettings([self, category, context](NotificationSettings settings) {
            switch (settings.authorizationStatus) {
                case NotificationAuthorization::authorized:
                case NotificationAuthorization::provisional:
                    self->postNotification(category, context, self->toneWanted(settings));
                    break;
                case NotificationAuthorization::notDetermined:
                    if (self->permissionAskedThisRun()) {
                        break;  // asked already; the post is dropped
                    }
                    self->permissionAskedThisRun() = true;
                    // The post waits for the answer and happens only when permission was granted;
                    // a denial drops it.
                    self->requestAuthorization([self, category, context](bool granted) {
                        if (!granted) {
                            return;
                        }
                        self->deps.service.notificationSettings([self, category, context](NotificationSettings again) {
                            self->postNotification(category, context, self->toneWanted(again));
                        });
                    });
                    break;
                case NotificationAuthorization::denied:
                case NotificationAuthorization::ephemeral: break;
            }
        });
    }

    void postNotification(ZemboNotificationCategory category, const ZemboNotificationContext& context, bool playTone) {
        const Date now = deps.clock.now();
        if (!isPostAllowed(deps.defaults, category, now)) {
            return;
        }
        const QString key = lastTemplateKey(category);
        const std::optional<QString> last = deps.defaults.stringValue(key);
        const auto picked = pickTemplate(category, context, last, deps.random);
        if (!picked) {
            return;
        }
        // Counts as used even when the service later refuses the request.
        deps.defaults.setString(key, picked->first);

        const QString title = renderTemplate(picked->second.title, context);
        const QString body = renderTemplate(picked->second.body, context);

        NotificationRequest request;
        // Built-in templates leave the body empty, so the rendered title becomes the body and the
        // title stays empty. Example: title "{total} used" with total "2 GB" posts body "2 GB
        // used" and no title.
        if (body.trimmed().isEmpty()) {
            request.title = QString();
            request.body = title;
        } else {
            request.title = title;
            request.body = body;
        }
        request.serviceSound = false;
        request.threadIdentifier = QStringLiteral("Zembo.") + rawValue(category);
        // These userInfo entries are what a click brings back to choose the panel view and
        // optional detail.
        request.userInfo[QStringLiteral("zembo.panelView")] = rawValue(panelView(category));
        if (const auto detail = routeDetail(category)) {
            request.userInfo[QStringLiteral("zembo.detail")] = rawValue(*detail);
        }
        // A fresh uuid keeps every post's identifier distinct, even within one category.
        request.identifier =
            QStringLiteral("Zembo.") + rawValue(category) + QLatin1Char('.') + deps.random.uuidString();

        auto self = shared_from_this();
        deps.service.add(request, [self, playTone](std::optional<QString> error) {
            if (error) {
                qCWarning(zemboLog) << "Notification request failed:" << *error;
                return;
            }
            // The sent event and the tone are queued on the scheduler rather than run inside the
            // service's callback.
            self->deps.scheduler.post(
                [self] { self->deps.productAnalytics.capture(ZemboPostHogEvent::notificationSent); });
            if (playTone) {
                self->deps.scheduler.post([self] {
                    if (self->deps.soundPlayer) {
                        self->deps.soundPlayer->play(kToneFileName);
                    }
                });
            }
        });
        // This runs right after handing the request over, before the service answers, so the post
        // times are recorded even for a request the service later refuses.
        recordPostTimes(deps.defaults, category, now);
    }
};

ZemboNotificationCenter::ZemboNotificationCenter(Dependencies dependencies)
    : core_(std::make_shared<Core>(dependencies)) {}

ZemboNotificationCenter::~ZemboNotificationCenter() = default;

void ZemboNotificationCenter::requestAuthorizationIfNeeded() {
    UserDefaults& defaults = core_->deps.defaults;
    if (!boolSetting(defaults, keys::settings::notificationsEnabled, true)) {
        return;
    }
    if (defaults.boolValue(keys::notifications::authorizationPrompted).value_or(false)) {
        return;
    }
    // Stored before anything is asked, so the prompt is never repeated.
    defaults.setBool(keys::notifications::authorizationPrompted, true);
    // The flow runs later on the scheduler with no done callback; core is captured so it stays
    // alive until then.
    core_->deps.scheduler.post([core = core_] { core->requestAuthorization({}); });
}

void ZemboNotificationCenter::requestAuthorization(std::function<void(bool)> done) {
    core_->requestAuthorization(std::move(done));
}

void ZemboNotificationCenter::notify(ZemboNotificationCategory category, const ZemboNotificationContext& context) {
    core_->notify(category, context);
}

void ZemboNotificationCenter::postNotification(ZemboNotificationCategory category,
                                               const ZemboNotificationContext& context, bool playTone) {
    core_->postNotification(category, context, playTone);
}

}  // namespace zembo

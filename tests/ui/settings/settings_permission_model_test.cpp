/*
 * Tests the settings window's permission model. It checks the events that a notification
 * authorization request produces for each prior status and answer, and that the new status is
 * published only after the tracker's send finishes. It also checks that an overlapping request
 * prompts once, how the notification status starts and refreshes, and how the location status
 * follows its manager. Two logging doubles write product events and tracker sends into one shared
 * list, so their order relative to the model's changed signal can be asserted.
 */
#include "ui/settings/zembo_settings_permission_model.h"

#include "qt_printers.h"
#include "settings_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <gmock/gmock.h>

namespace zembo {
namespace {

using ::testing::ElementsAre;
using enum ZemboPostHogEvent;
using Auth = NotificationAuthorization;

// Both analytics channels into one log, so their order shows.
class LoggingAnalytics final : public ProductAnalytics {
public:
    // Holds a reference to the list; the list must outlive this object.
    explicit LoggingAnalytics(QStringList& log) : log_(log) {}
    std::set<ZemboPostHogEvent>& activeFailures() override { return failures_; }
    // Logs the raw event name followed by " key=value" for each property in map order, e.g.
    // "app_error category=notification_authorization".
    void capture(ZemboPostHogEvent event, const std::map<QString, QString>& properties) override {
        QString text = rawValue(event);
        for (const auto& [key, value] : properties) text += " " + key + "=" + value;
        log_ << text;
    }

private:
    QStringList& log_;
    std::set<ZemboPostHogEvent> failures_;
};

// A tracker double that logs each send as "GA " plus the event name.
class LoggingTracker final : public AnalyticsTracker {
public:
    explicit LoggingTracker(QStringList& log) : log_(log) {}
    // Properties are ignored; only the name reaches the log.
    QFuture<void> track(const QString& name, const std::map<QString, QString>&) override {
        log_ << "GA " + name;
        // Starting and then finishing the promise returns an already completed future, so anything
        // waiting on the send continues at once.
        QPromise<void> promise;
        promise.start();
        promise.finish();
        return promise.future();
    }

private:
    QStringList& log_;
};

// Builds the permission model lazily, so a test can set the fakes' state before construction.
class PermissionModelTest : public ::testing::Test {
protected:
    ZemboSettingsPermissionModel& model() {
        if (!model_) {
            // Moves the fixture's location manager into the model, so only one model can be built
            // per test. The raw pointer f.location stays usable.
            model_ = std::make_unique<ZemboSettingsPermissionModel>(
                ZemboSettingsPermissionModel::Dependencies{std::move(f.locationManager), f.notifications, f.center});
        }
        return *model_;
    }

    testing::SettingsFixture f;
    std::unique_ptr<ZemboSettingsPermissionModel> model_;
};

// Each case builds its own fixture, logging doubles, center and model. Events, tracker sends and
// the "published" marker then appear in one list in their real order.
TEST(PermissionRequestTest, EventSequencesByStatusAndAnswer) {
    struct Case {
        const char* what;
        Auth before;
        bool grants;
        std::optional<QString> error;
        QStringList events;
        Auth after;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"undetermined, allowed", Auth::notDetermined, true, {},
         {"notification_permission_prompted", "notification_permission_granted",
          "GA notification_permission_granted", "published"},
         Auth::authorized},
        {"undetermined, declined", Auth::notDetermined, false, {},
         {"notification_permission_prompted", "notification_permission_denied",
          "GA notification_permission_denied", "published"},
         Auth::denied},
        // Already decided: no product event; the Google one follows the answer.
        {"already denied", Auth::denied, false, {}, {"GA notification_permission_denied"}, Auth::denied},
        {"undetermined, the request fails", Auth::notDetermined, false, QString("no server"),
         {"notification_permission_prompted", "app_error category=notification_authorization",
          "GA notification_permission_denied", "published"},
         Auth::notDetermined},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::SettingsFixture f;
        QStringList log;
        LoggingAnalytics analytics(log);
        LoggingTracker tracker(log);
        // Shared with the center while a request is pending; every case must end with it false.
        bool inFlight = false;
        ZemboNotificationCenter center(ZemboNotificationCenter::Dependencies{
            f.notifications, f.defaults, f.clock, f.scheduler, f.random, analytics, inFlight, tracker});
        ZemboSettingsPermissionModel model({std::move(f.locationManager), f.notifications, center});
        // Marks where the changed signal fires relative to the events.
        QObject::connect(&model, &ZemboSettingsPermissionModel::changed, [&] { log << "published"; });
        f.notifications.settings.authorizationStatus = c.before;
        f.notifications.grants = c.grants;
        f.notifications.authorizationError = c.error;
        // For an already decided status, a refresh first teaches the model that status. The log is
        // then cleared, so only the request's own output is compared.
        if (c.before != Auth::notDetermined) {
            model.refreshNotificationStatus();
            log.clear();
        }

        bool done = false;
        // The completion runs before the call returns here, because the fake answers at once and
        // the tracker's future is already finished.
        model.requestNotificationAuthorization([&] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_EQ(log, c.events);
        // A failed request leaves the status undetermined. The tracker still reports a denial, and
        // an app_error event takes the place of the granted or denied event.
        EXPECT_EQ(model.notificationAuthorizationStatus(), c.after);
        EXPECT_FALSE(inFlight);
    }
}

// Uses a tracker whose send stays open, to show that the status change waits for it.
TEST_F(PermissionModelTest, TheStatusIsPublishedOnlyAfterTheGoogleSendFinished) {
    f.notifications.settings.authorizationStatus = Auth::notDetermined;
    // A Google sender that answers later.
    class SlowTracker final : public AnalyticsTracker {
    public:
        QFuture<void> track(const QString& name, const std::map<QString, QString>&) override {
            names << name;
            // Each send replaces the stored promise, so only the latest send can be finished.
            promise = std::make_shared<QPromise<void>>();
            promise->start();
            return promise->future();
        }
        QStringList names;
        std::shared_ptr<QPromise<void>> promise;
    } slow;
    bool inFlight = false;
    ZemboNotificationCenter center(ZemboNotificationCenter::Dependencies{
        f.notifications, f.defaults, f.clock, f.scheduler, f.random, f.analytics, inFlight, slow});
    ZemboSettingsPermissionModel model({std::move(f.locationManager), f.notifications, center});
    QSignalSpy changed(&model, &ZemboSettingsPermissionModel::changed);

    // No completion is passed; the test watches the changed signal instead.
    model.requestNotificationAuthorization();
    // The send has already started by the time the request returns.
    EXPECT_THAT(slow.names, ElementsAre("notification_permission_granted"));
    // Still the old status, and nothing has been published while the send is open.
    EXPECT_EQ(model.notificationAuthorizationStatus(), Auth::notDetermined);
    EXPECT_EQ(changed.count(), 0);

    // Finishing the send lets the model publish. qWaitFor processes events for up to 5000 ms until
    // the signal has been seen once.
    slow.promise->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 5000));
    EXPECT_EQ(model.notificationAuthorizationStatus(), Auth::authorized);
}

TEST_F(PermissionModelTest, AnOverlappingRequestIsNotASecondPrompt) {
    f.notifications.settings.authorizationStatus = Auth::notDetermined;
    // The fake keeps its answer pending until the test releases it.
    f.notifications.holdAuthorization = true;
    model().requestNotificationAuthorization();
    // A second request arrives while the first answer is still pending.
    model().requestNotificationAuthorization();
    // Only one prompt event, and the in-flight flag stays raised.
    EXPECT_THAT(f.events(), ElementsAre(notificationPermissionPrompted));
    EXPECT_TRUE(f.inFlight);

    // Releases the held answers one at a time.
    f.notifications.answerHeldAuthorization();
    f.notifications.answerHeldAuthorization();
    // The granted event is captured once.
    EXPECT_THAT(f.events(), ElementsAre(notificationPermissionPrompted, notificationPermissionGranted));
    EXPECT_FALSE(f.inFlight);
    // The tracker receives one grant send per request, two in all.
    EXPECT_EQ(f.tracker.names(),
              (std::vector<QString>{"notification_permission_granted", "notification_permission_granted"}));
}

TEST_F(PermissionModelTest, StartsUndeterminedUntilTheFirstRefreshAndKeepsUnknownValues) {
    // An out-of-range status 9 with sound on, stored before the model exists.
    f.notifications.settings = {static_cast<Auth>(9), true};
    // Before any refresh the model reports undetermined with sound off, whatever the service
    // holds.
    EXPECT_EQ(model().notificationAuthorizationStatus(), Auth::notDetermined);
    EXPECT_FALSE(model().notificationSoundEnabled());

    model().refreshNotificationStatus();
    // Refresh copies the status as is, even a value outside the enum's names.
    EXPECT_EQ(model().notificationAuthorizationStatus(), static_cast<Auth>(9));
    EXPECT_TRUE(model().notificationSoundEnabled());

    f.notifications.settings = {Auth::authorized, false};
    model().refreshNotificationStatus();
    // Sound follows the latest refresh, not the first.
    EXPECT_FALSE(model().notificationSoundEnabled());
}

TEST_F(PermissionModelTest, LocationStatusFollowsTheManagerAndItsCallback) {
    testing::FakeLocationManager* location = f.location;
    location->status = LocationAuthorizationStatus::NotDetermined;
    EXPECT_EQ(model().locationAuthorizationStatus(), LocationAuthorizationStatus::NotDetermined);
    // On construction the model registers itself as the manager's delegate.
    EXPECT_EQ(location->delegate(), &model());

    QSignalSpy changed(&model(), &ZemboSettingsPermissionModel::changed);
    // The manager's callback updates the status without an explicit read.
    location->changeAuthorization(LocationAuthorizationStatus::AuthorizedWhenInUse);
    EXPECT_EQ(model().locationAuthorizationStatus(), LocationAuthorizationStatus::AuthorizedWhenInUse);
    // Changed behind the model's back: read again when the window shows.
    location->status = LocationAuthorizationStatus::Denied;
    // An explicit read catches a change the callback never reported.
    model().readLocationAuthorizationStatus();
    EXPECT_EQ(model().locationAuthorizationStatus(), LocationAuthorizationStatus::Denied);
    // Two publications: one from the callback and one from the reread.
    EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace zembo

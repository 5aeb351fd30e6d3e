// Both shares end to end: text, card, export and the offer, with a
// recording presenter.
#include "ui/share/share_service.h"

#include "fake_clock.h"
#include "manual_scheduler.h"
#include "platform/calendar.h"
#include "platform/user_defaults.h"
#include "recording_analytics_tracker.h"
#include "recording_product_analytics.h"
#include "scripted_speed_test_engine.h"
#include "speedtest/speed_test_session.h"
#include "telemetry/model/zembo_telemetry.h"
#include "ui/share/share_presenter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zembo {
namespace {

using testing::FakeClock;

// The arguments of one present call.
struct Offer {
    ShareItems items;
    QString fallback;
    QWidget* anchor = nullptr;
};

// Keeps every offer instead of showing anything, so a test can read exactly what the service asked
// to present.
class RecordingPresenter final : public SharePresenter {
public:
    void present(const ShareItems& items, const QString& fallbackText, QWidget* anchor) override {
        offers.push_back({items, fallbackText, anchor});
    }
    std::vector<Offer> offers;
};

// The service is declared last because it is built from the clock, defaults and presenter above
// it, and it exports into "share" under the temporary root.
struct ShareWorld {
    QTemporaryDir root;
    FakeClock clock{Calendar(QTimeZone::utc()).date(2026, 3, 5, 15, 7)};
    UserDefaults defaults;
    RecordingPresenter presenter;
    // Default card options with the time zone forced to UTC, so what the card shows does not
    // depend on the machine's zone.
    ShareCardOptions cards = [] {
        ShareCardOptions o = ShareService::defaultCardOptions();
        o.timeZone = QTimeZone::utc();
        return o;
    }();
    ShareService service{{clock, defaults, presenter}, ShareImageExportOptions{root.filePath("share")}, cards};
};

// An empty path gives a null image, so the size check fails instead of dereferencing nothing.
QImage imageAt(const std::optional<QString>& path) { return path ? QImage(*path) : QImage(); }

TEST(ShareServiceTest, UsageShareOffersTheTextThenItsCard) {
    ShareWorld w;
    ZemboTelemetry telemetry;
    // One hour at 0.6 GB gives "600 MB used for 1 hour", and 600 MB over 60 minutes gives the 10
    // MB per minute in the text.
    telemetry.selectedPeriod = UsagePeriod::hour;
    telemetry.lastHourUsedGB = 0.6;
    w.service.shareUsage(telemetry);

    ASSERT_EQ(w.presenter.offers.size(), 1u);
    const Offer& offer = w.presenter.offers[0];
    const QString text = QStringLiteral("Zembo usage: 600 MB used for 1 hour. Per minute: 10 MB. Speed: 0 Kbps.");
    EXPECT_EQ(offer.items.text, text);
    EXPECT_EQ(offer.fallback, text);
    ASSERT_TRUE(offer.items.imagePath);
    EXPECT_TRUE(QFileInfo(*offer.items.imagePath).fileName().startsWith("Zembo-Usage-"));
    // The exported card is 1440 by 1144 pixels.
    EXPECT_EQ(imageAt(offer.items.imagePath).size(), QSize(1440, 1144));
}

TEST(ShareServiceTest, ACardThatCannotBeWrittenLeavesTheTextAlone) {
    ShareWorld w;
    QFile blocker(w.root.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This service shares w's presenter, so its offer is read from w.presenter.offers.
    ShareService blocked({w.clock, w.defaults, w.presenter}, ShareImageExportOptions{blocker.fileName() + "/share"},
                         w.cards);
    // The given text is offered exactly as passed.
    blocked.shareSpeedTestResult({50, 10, 20, 1, Date(0)}, QStringLiteral("the text"));
    ASSERT_EQ(w.presenter.offers.size(), 1u);
    EXPECT_EQ(w.presenter.offers[0].items.text, "the text");
    // A card that cannot be exported still yields one offer, with the text and no image path.
    EXPECT_FALSE(w.presenter.offers[0].items.imagePath);
    EXPECT_EQ(w.presenter.offers[0].fallback, "the text");
}

TEST(ShareServiceTest, SessionResultShareGoesThroughTheService) {
    ShareWorld w;
    testing::ManualScheduler scheduler(&w.clock);
    testing::ScriptedSpeedTestEngine engine(scheduler);
    testing::RecordingProductAnalytics analytics;
    testing::RecordingAnalyticsTracker tracker;
    SpeedTestSession session({engine, w.defaults, w.clock, scheduler, analytics, tracker, {}, QTimeZone::utc()});
    w.service.attach(session);
    // The saved result is restored into the session so that there is something to share.
    saveLastResult({245.3, 18.74, 12, 3, Date(0)}, w.defaults);
    session.restoreLastResult();

    QWidget button;  // the result view's share button, which the offer hangs from
    // The share button is passed to present unchanged as the anchor.
    session.shareSpeedTestResult(&button);
    ASSERT_EQ(w.presenter.offers.size(), 1u);
    const Offer& offer = w.presenter.offers[0];
    EXPECT_EQ(offer.anchor, &button);
    // 245.3 is shown as 245 and 18.74 as 18.7.
    EXPECT_EQ(offer.items.text, "Zembo speed test: 245 Mbps down, 18.7 Mbps up, 12 ms ping.");
    ASSERT_TRUE(offer.items.imagePath);
    EXPECT_TRUE(QFileInfo(*offer.items.imagePath).fileName().startsWith("Zembo-Speed-Test-"));
    EXPECT_EQ(QFileInfo(*offer.items.imagePath).suffix(), "jpg");
    // After sharing, the session's share confirmation is on.
    EXPECT_TRUE(session.shareTriggered());
}

}  // namespace
}  // namespace zembo

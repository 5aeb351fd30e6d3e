// The usage page's share button and the action behind it, on a manual
// scheduler.
#include "ui/share/usage_share_button.h"

#include "fake_clock.h"
#include "manual_scheduler.h"
#include "recording_product_analytics.h"
#include "ui/share/usage_share_action.h"
#include "ui/share/usage_share_button_model.h"

#include <gtest/gtest.h>

#include <QTest>

namespace zembo {
namespace {

struct ButtonWorld {
    testing::FakeClock clock;
    testing::ManualScheduler scheduler{&clock};
    testing::RecordingProductAnalytics analytics;
    QStringList log;
    // The share callback logs the period, the number of analytics events recorded so far, and
    // whether the confirmation is already on, which shows the order: the event is recorded, then
    // the share runs, then the confirmation turns on.
    UsageShareAction action{{analytics, scheduler, [this](const ZemboTelemetry& telemetry, QWidget*) {
                                 log << QStringLiteral("share %1 after %2 events, confirmed %3")
                                            .arg(rawValue(telemetry.selectedPeriod))
                                            .arg(analytics.captures.size())
                                            .arg(action.usageShareTriggered());
                             }}};

    // Confirmation changes go into the same log, so their order relative to the share can be
    // checked.
    ButtonWorld() {
        QObject::connect(&action, &UsageShareAction::usageShareTriggeredChanged,
                         [this](bool on) { log << QStringLiteral("confirmed %1").arg(on); });
    }
};

// Thirty minutes at 0.2 GB; the button shows only for non-zero usage.
ZemboTelemetry withUsage() {
    ZemboTelemetry t;
    t.selectedPeriod = UsagePeriod::thirtyMinutes;
    t.lastThirtyMinutesUsedGB = 0.2;
    return t;
}

TEST(UsageShareButtonTest, ClickReportsSharesAndConfirmsForOneAndAHalfSeconds) {
    ButtonWorld w;
    w.action.handleUsageShare(withUsage());
    EXPECT_EQ(w.analytics.events(), std::vector<ZemboPostHogEvent>{ZemboPostHogEvent::shareButtonClicked});
    EXPECT_EQ(w.log, (QStringList{"share 30 mins after 1 events, confirmed 0", "confirmed 1"}));
    // The confirmation is still on at 1.49 s and off at exactly 1.5 s.
    w.scheduler.advance(1.49);
    EXPECT_TRUE(w.action.usageShareTriggered());
    w.scheduler.advance(0.01);
    EXPECT_FALSE(w.action.usageShareTriggered());
}

// No guard against quick clicks: each shares again, and the first click's
// reset ends the confirmation; none is cancelled.
TEST(UsageShareButtonTest, SecondClickSharesAgainButTheFirstResetEndsTheConfirmation) {
    ButtonWorld w;
    w.action.handleUsageShare(withUsage());
    // The second click comes at 1.0 s, while the confirmation is still on. The first reset at 1.5
    // s turns it off, and the second at 2.5 s finds it already off. So exactly one change to on
    // and one to off are logged.
    w.scheduler.advance(1.0);
    w.action.handleUsageShare(withUsage());
    EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::shareButtonClicked), 2u);
    w.scheduler.advance(0.5);
    EXPECT_FALSE(w.action.usageShareTriggered());
    w.scheduler.advance(1.0);
    EXPECT_EQ(w.log.count(QStringLiteral("confirmed 1")), 1);
    EXPECT_EQ(w.log.count(QStringLiteral("confirmed 0")), 1);
    // Both resets have run, and no timer is left pending.
    EXPECT_EQ(w.scheduler.pendingDelayed(), 0u);
}

TEST(UsageShareButtonTest, ButtonShowsOnlyWithUsageAndFollowsTheConfirmation) {
    ButtonWorld w;
    QWidget page;
    page.resize(360, 358);
    auto* button = new UsageShareButton(w.action, &page);
    // On a 360 by 358 page the button is placed as a 36-pixel square at (300, 116).
    button->placeOver(page.size());
    page.show();
    // Without telemetry the button stays hidden even though the page is shown.
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(button->geometry(), QRect(300, 116, 36, 36));

    button->setTelemetry(withUsage());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->look().symbol, "square.and.arrow.up");
    EXPECT_EQ(button->look().tint, ViewColor::theme(ThemeColor::label));
    EXPECT_EQ(button->toolTip(), "Share usage");

    // A real click runs the same action: one event, the share, and then the checkmark in purple
    // with the "Shared" tooltip.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(w.log.first(), "share 30 mins after 1 events, confirmed 0");
    EXPECT_EQ(button->look().symbol, "checkmark");
    EXPECT_EQ(button->look().tint, ViewColor::theme(ThemeColor::systemPurple));
    EXPECT_EQ(button->toolTip(), "Shared");
    // After 1.5 s the button returns to its share symbol.
    w.scheduler.advance(1.5);
    EXPECT_EQ(button->look().symbol, "square.and.arrow.up");

    ZemboTelemetry none = withUsage();
    // Zero usage for the selected period hides the button again.
    none.lastThirtyMinutesUsedGB = 0;
    button->setTelemetry(none);
    EXPECT_FALSE(button->isVisible());
}

}  // namespace
}  // namespace zembo

/*
 * Tests CarrierPillModel, which is built from a network name, optional provider details and an
 * analytics sink. From these it derives the pill's texts, fixed geometry, capsule hit test and
 * colours. Each click reports an event and toggles a details window that shows resolvedDetails.
 * Details set while the window is open appear in it at once, and disappearing closes it.
 */
#include "ui/provider/carrier_pill_model.h"

#include "qt_printers.h"
#include "recording_product_analytics.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using ::testing::ElementsAre;
using testing::RecordingProductAnalytics;

// A lookup answer whose full name is the display name plus " Broadband", so answered details can
// be told apart from the placeholder.
ProviderDetails answered(const QString& displayName) {
    ProviderDetails details;
    details.displayName = displayName;
    details.fullName = displayName + " Broadband";
    details.publicIP = "198.51.100.4";
    return details;
}

TEST(CarrierPillModelTest, ShowsTheDetailsElseThePendingPlaceholderOfTheName) {
    struct Case {
        const char* what;
        QString name;
        std::optional<ProviderDetails> details;
        QString displayName;
        QString fullName;
    };
    // Markup and control characters must pass through untouched into every text, including the
    // placeholder's " network" suffix.
    const QString hostile = "<b>Evil</b>\n\x1b[2J&amp;";
    // Without details the full name is a placeholder: "Provider lookup pending" for the name Local
    // Network, otherwise the name plus " network".
    const Case cases[] = {
        {"no details, local network", "Local Network", std::nullopt, "Local Network", "Provider lookup pending"},
        {"no details, named network", "Acme Wi-Fi", std::nullopt, "Acme Wi-Fi", "Acme Wi-Fi network"},
        {"details win over the name", "Acme Wi-Fi", answered("Telekom"), "Telekom", "Telekom Broadband"},
        {"hostile name kept verbatim", hostile, std::nullopt, hostile, hostile + " network"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProductAnalytics analytics;
        CarrierPillModel pill(c.name, c.details, analytics);
        EXPECT_EQ(pill.displayName(), c.displayName);
        // The help text and accessible name both follow the shown name, so details change them as
        // well.
        EXPECT_EQ(pill.helpText(), c.displayName);
        EXPECT_EQ(pill.accessibleName(), "Show provider details for " + c.displayName);
        EXPECT_EQ(pill.resolvedDetails().fullName, c.fullName);
    }
}

TEST(CarrierPillModelTest, FixedGeometryAndCapsuleHitArea) {
    // The pill is 122 by 31. The name rect ends at 35 + 76 = 111, so the check below makes
    // kTrailingInset 11.
    EXPECT_EQ(CarrierPillModel::size(), QSizeF(122, 31));
    EXPECT_EQ(CarrierPillModel::badgeRect(), QRectF(8, 5.5, 20, 20));
    EXPECT_EQ(CarrierPillModel::nameRect(), QRectF(35, 7.5, 76, 16));
    EXPECT_DOUBLE_EQ(CarrierPillModel::nameRect().right() + CarrierPillModel::kTrailingInset, CarrierPillModel::kWidth);

    // Each end is a half circle of radius 15.5. The tips at x 1 and 121 on the centre line are
    // inside. (4,4) is about 16.3 from the left end's centre (15.5,15.5), and (121,30.5) is about
    // 20.9 from the right end's centre (106.5,15.5), so both are outside even though they lie in
    // the bounding box.
    struct Case {
        QPointF point;
        bool inside;
    };
    // clang-format off
    const Case cases[] = {
        {{61, 15.5}, true},    // centre
        {{31.5, 15.5}, true},  // the gap between badge and name
        {{1, 15.5}, true},     // leading tip of the round end
        {{121, 15.5}, true},   // trailing tip
        {{0.5, 0.5}, false},   // outside the round corner
        {{121, 30.5}, false},
        {{4, 4}, false},
        {{61, 31.5}, false},   // below the pill
        {{-1, 15.5}, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.point.x()) + "," + ::testing::PrintToString(c.point.y()));
        EXPECT_EQ(CarrierPillModel::hitTest(c.point), c.inside);
    }
}

TEST(CarrierPillModelTest, FillPerScheme) {
    EXPECT_EQ(CarrierPillModel::fill(ColorScheme::dark), ViewColor::white(0.09));
    EXPECT_EQ(CarrierPillModel::fill(ColorScheme::light), ViewColor::black(0.04));
}

TEST(CarrierPillModelTest, EveryClickReportsThenTogglesAndLeavingTheScreenCloses) {
    RecordingProductAnalytics analytics;
    CarrierPillModel pill("Local Network", std::nullopt, analytics);
    // The window is closed until the first click.
    EXPECT_FALSE(pill.presentedDetails());

    pill.click();
    ASSERT_TRUE(pill.presentedDetails());
    // Before an answer arrives, the window shows pending details whose IP reads "Looking up".
    EXPECT_EQ(pill.presentedDetails()->publicIP, "Looking up");

    // New details while open reach the window at once.
    pill.setDetails(answered("Telekom"));
    ASSERT_TRUE(pill.presentedDetails());
    EXPECT_EQ(pill.presentedDetails()->displayName, "Telekom");

    pill.click();
    EXPECT_FALSE(pill.presentedDetails());
    // Both clicks, the one that opens and the one that closes, report the same event with no
    // properties.
    EXPECT_THAT(analytics.events(), ElementsAre(ZemboPostHogEvent::ispPillClicked, ZemboPostHogEvent::ispPillClicked));
    EXPECT_TRUE(analytics.captures[0].properties.empty());

    // The third click reopens the window and disappeared closes it without reporting, so the count
    // stays at three.
    pill.click();
    pill.disappeared();
    EXPECT_FALSE(pill.isDetailsPresented());
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::ispPillClicked), 3u);
}

}  // namespace
}  // namespace zembo

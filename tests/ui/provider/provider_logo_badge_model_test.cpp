/*
 * Tests two things: providerBadgeCharacter, the fallback character for a badge, and
 * ProviderLogoBadgeModel. The model tracks a logo address through the absent, loading, success and
 * failure phases and reports a logo-displayed event. Reports are posted to the scheduler, so tests
 * call runPosted to let them run. A report needs a loaded logo, the badge on screen, and an
 * address not already reported while on screen. Leaving the screen forgets the last reported
 * address.
 */
#include "ui/provider/provider_logo_badge_model.h"

#include "manual_scheduler.h"
#include "qt_printers.h"
#include "recording_product_analytics.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::ManualScheduler;
using testing::RecordingProductAnalytics;
using Phase = ProviderLogoBadgeModel::LogoPhase;

const QUrl kLogoA("https://logos.example/a.png");
const QUrl kLogoB("https://logos.example/b.png");

// Pending details that carry only a logo address, so the badge's phase depends on logoURL alone.
ProviderDetails withLogo(std::optional<QUrl> logo, const QString& name = "Telekom") {
    ProviderDetails details = ProviderDetails::lookupPending(name);
    details.logoURL = std::move(logo);
    return details;
}

TEST(ProviderBadgeCharacterTest, FirstVisibleCharacterAsWritten) {
    // The result is the first non-whitespace grapheme as written, with no case change. A flag or a
    // letter with a combining accent stays whole, markup gives its first character, and empty or
    // all-whitespace names give the character 0x2022.
    struct Case {
        QString name;
        QString character;
    };
    const Case cases[] = {
        {"", QString(QChar(0x2022))},
        {"  \n\t ", QString(QChar(0x2022))},
        {"telekom", "t"},
        {" \n Zed", "Z"},
        {QString::fromUcs4(U"\U0001F1E9\U0001F1EA Telekom"), QString::fromUcs4(U"\U0001F1E9\U0001F1EA")},
        {QString::fromUcs4(U"E\u0301lan"), QString::fromUcs4(U"E\u0301")},
        {"<b>Evil</b>", "<"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(providerBadgeCharacter(c.name), c.character);
    }
}

TEST(ProviderBadgeCharacterTest, CharacterScalesWithTheBadge) {
    RecordingProductAnalytics analytics;
    ManualScheduler scheduler;
    // The character size is 0.46 of the badge size: 20 gives 9.2 and 35 gives 16.1.
    EXPECT_DOUBLE_EQ(ProviderLogoBadgeModel(20, analytics, scheduler).characterPixelSize(), 9.2);
    EXPECT_DOUBLE_EQ(ProviderLogoBadgeModel(35, analytics, scheduler).characterPixelSize(), 16.1);
}

class LogoBadgeModelTest : public ::testing::Test {
protected:
    // Shows the badge with a loaded logo and lets its report run.
    void showLoaded(ProviderLogoBadgeModel& badge, const QUrl& url) {
        badge.setDetails(withLogo(url));
        // A load result must name the URL of the current details, otherwise it is ignored, as the
        // stale-load test shows.
        badge.logoLoadFinished(url, true);
        badge.setOnScreen(true);
        scheduler.runPosted();
    }
    std::size_t reports() const { return analytics.count(ZemboPostHogEvent::ispLogoDisplayed); }

    RecordingProductAnalytics analytics;
    ManualScheduler scheduler;
    // The fixture badge is 20 points; the last test adds a 35-point badge that shares the same
    // analytics and scheduler.
    ProviderLogoBadgeModel badge{20, analytics, scheduler};
};

TEST_F(LogoBadgeModelTest, WithoutAnAddressNothingLoadsAndNothingReports) {
    // setDetails returns whether a load should start. With no address it returns false and the
    // phase stays absent.
    EXPECT_FALSE(badge.setDetails(withLogo(std::nullopt)));
    badge.setOnScreen(true);
    scheduler.runPosted();
    EXPECT_EQ(badge.phase(), Phase::absent);
    EXPECT_EQ(reports(), 0u);
}

TEST_F(LogoBadgeModelTest, ALoadedLogoReportsOncePerAddressWhileShown) {
    EXPECT_TRUE(badge.setDetails(withLogo(kLogoA)));
    EXPECT_EQ(badge.phase(), Phase::loading);
    showLoaded(badge, kLogoA);
    EXPECT_EQ(badge.phase(), Phase::success);
    EXPECT_EQ(reports(), 1u);
    EXPECT_EQ(badge.lastTrackedLogoURL(), kLogoA);

    // Redraws with the same details load and report nothing more.
    EXPECT_FALSE(badge.setDetails(withLogo(kLogoA, "Telekom AG")));
    scheduler.runPosted();
    EXPECT_EQ(reports(), 1u);

    // Off screen and back: once more.
    badge.setOnScreen(false);
    // Leaving the screen clears the remembered address, which is why coming back reports again.
    EXPECT_FALSE(badge.lastTrackedLogoURL());
    badge.setOnScreen(true);
    scheduler.runPosted();
    EXPECT_EQ(reports(), 2u);

    // Another address, then the first again: each reports once loaded.
    EXPECT_TRUE(badge.setDetails(withLogo(kLogoB)));
    scheduler.runPosted();
    // B is still loading, so nothing is reported until its load succeeds.
    EXPECT_EQ(reports(), 2u);
    badge.logoLoadFinished(kLogoB, true);
    scheduler.runPosted();
    EXPECT_EQ(reports(), 3u);
    // Switching back to A starts a fresh load. Once that finishes on screen it reports again,
    // because only the last address is remembered.
    showLoaded(badge, kLogoA);
    EXPECT_EQ(reports(), 4u);
}

TEST_F(LogoBadgeModelTest, AFailedOrStaleLoadNeverReports) {
    badge.setOnScreen(true);
    badge.setDetails(withLogo(kLogoA));
    badge.setDetails(withLogo(kLogoB));
    // The first address's answer arrives after the switch: ignored.
    EXPECT_FALSE(badge.logoLoadFinished(kLogoA, true));
    EXPECT_EQ(badge.phase(), Phase::loading);
    EXPECT_TRUE(badge.logoLoadFinished(kLogoB, false));
    EXPECT_EQ(badge.phase(), Phase::failure);
    // A second result for the same load changes nothing.
    EXPECT_FALSE(badge.logoLoadFinished(kLogoB, true));
    scheduler.runPosted();
    EXPECT_EQ(reports(), 0u);
}

TEST_F(LogoBadgeModelTest, TheReportGoesWithTheLogoThatLeftBeforeItRan) {
    badge.setDetails(withLogo(kLogoA));
    badge.logoLoadFinished(kLogoA, true);
    badge.setOnScreen(true);
    // Going off screen before the posted report runs means it reports nothing.
    badge.setOnScreen(false);
    scheduler.runPosted();
    EXPECT_EQ(reports(), 0u);
}

TEST_F(LogoBadgeModelTest, TwoBadgesReportEachOnItsOwn) {
    ProviderLogoBadgeModel tooltipBadge{35, analytics, scheduler};
    showLoaded(badge, kLogoA);
    showLoaded(tooltipBadge, kLogoA);
    // Each model keeps its own tracked address, so one logo shared by two badges gives two
    // reports.
    EXPECT_EQ(reports(), 2u);
}

}  // namespace
}  // namespace zembo

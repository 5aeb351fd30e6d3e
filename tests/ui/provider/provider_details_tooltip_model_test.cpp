/*
 * Tests ProviderDetailsTooltipModel, the card for a provider lookup. It derives a title, a
 * subtitle and three rows (IP, ASN, location) from ProviderDetails, copies the address to the
 * pasteboard and opens the configured home page. Its Services bundle passes in fakes for
 * analytics, pasteboard, workspace and random, plus a manually advanced scheduler, so time moves
 * only through scheduler.advance. Copying sets copiedIP and schedules a reset; each change reaches
 * the copied-IP observer with an animated flag. Static members give colours and layout rects,
 * which the last test checks stack exactly into the card.
 */
#include "ui/provider/provider_details_tooltip_model.h"

#include "fake_desktop.h"
#include "manual_scheduler.h"
#include "qt_printers.h"
#include "recording_product_analytics.h"
#include "scripted_random.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using ::testing::ElementsAre;
using testing::FakePasteboard;
using ::testing::IsEmpty;
using testing::ManualScheduler;
using testing::RecordingProductAnalytics;
using testing::RecordingWorkspace;
using testing::ScriptedRandom;

// A complete answer with an address, ASN and country code; ip can be replaced to test other
// addresses.
ProviderDetails berlinAnswer(const QString& ip = "198.51.100.4") {
    ProviderDetails details;
    details.displayName = "Telekom";
    details.fullName = "Deutsche Telekom AG";
    details.publicIP = ip;
    details.asn = "AS3320";
    details.location = "Berlin, Germany";
    details.countryCode = "DE";
    return details;
}

class TooltipModelTest : public ::testing::Test {
protected:
    // Each model gets the fixture's fakes, and every copied-IP change it makes is recorded as
    // (copied, animated) in changes.
    std::unique_ptr<ProviderDetailsTooltipModel> makeModel(ProviderDetails details,
                                                           QString homePage = "https://tessivo.example/") {
        auto model = std::make_unique<ProviderDetailsTooltipModel>(
            std::move(details), ProviderDetailsTooltipModel::Services{analytics, pasteboard, workspace, scheduler,
                                                                      random, std::move(homePage)});
        model->setCopiedIPObserver([this](bool copied, bool animated) { changes.emplace_back(copied, animated); });
        return model;
    }

    RecordingProductAnalytics analytics;
    FakePasteboard pasteboard;
    RecordingWorkspace workspace;
    ManualScheduler scheduler;
    ScriptedRandom random;
    std::vector<std::pair<bool, bool>> changes;  // (copied, animated)
};

TEST_F(TooltipModelTest, TextsOfEachLookupPhase) {
    // Pending and failed lookups fill all three values with "Looking up" or "Unavailable". The
    // subtitle is the name plus " network", except that Local Network gets wording specific to the
    // phase.
    struct Case {
        const char* phase;
        ProviderDetails details;
        QString title;
        QString subtitle;
        QStringList values;
        bool copyButton;
    };
    // An answer whose facts are all "Unknown" placeholders and which has no country code, so no
    // flag is appended and no copy button appears.
    ProviderDetails unknown = berlinAnswer("Unknown IP");
    unknown.asn = "Unknown ASN";
    unknown.location = "Unknown location";
    unknown.countryCode.reset();
    // The flag string the location row appends when countryCode is "DE".
    const QString flagDE = QString::fromUcs4(U"\U0001F1E9\U0001F1EA");
    // clang-format off
    const Case cases[] = {
        {"pending", ProviderDetails::lookupPending("Acme Wi-Fi"), "Acme Wi-Fi", "Acme Wi-Fi network",
         {"Looking up", "Looking up", "Looking up"}, false},
        {"pending, local network", ProviderDetails::lookupPending("Local Network"), "Local Network",
         "Provider lookup pending", {"Looking up", "Looking up", "Looking up"}, false},
        {"failed", ProviderDetails::lookupUnavailable("Acme Wi-Fi"), "Acme Wi-Fi", "Acme Wi-Fi network",
         {"Unavailable", "Unavailable", "Unavailable"}, false},
        {"failed, local network", ProviderDetails::lookupUnavailable("Local Network"), "Local Network",
         "Provider lookup unavailable", {"Unavailable", "Unavailable", "Unavailable"}, false},
        {"answered", berlinAnswer(), "Telekom", "Deutsche Telekom AG",
         {"198.51.100.4", "AS3320", "Berlin, Germany " + flagDE}, true},
        {"answered without facts", unknown, "Telekom", "Deutsche Telekom AG",
         {"Unknown IP", "Unknown ASN", "Unknown location"}, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        auto model = makeModel(c.details);
        EXPECT_EQ(model->title(), c.title);
        EXPECT_EQ(model->subtitle(), c.subtitle);
        const auto rows = model->rows();
        // Each row holds symbol, label, value and two flags. The fourth field is set only on the
        // location row, and the copy button appears only for a known IP.
        EXPECT_EQ(rows[0], (ProviderDetailRow{"globe", "IP", c.values[0], false, c.copyButton}));
        EXPECT_EQ(rows[1], (ProviderDetailRow{"cube", "ASN", c.values[1], false, false}));
        EXPECT_EQ(rows[2], (ProviderDetailRow{"location", "Location", c.values[2], true, false}));
    }
}

// An address gets a copy button unless it is empty or one of the placeholders. The comparison
// ignores case and surrounding spaces, and both IPv4 and IPv6 qualify.
TEST_F(TooltipModelTest, CopyButtonOnlyForAKnownAddress) {
    struct Case {
        QString ip;
        bool copyButton;
    };
    // clang-format off
    const Case cases[] = {
        {"Unknown IP", false}, {"unknown ip", false},      {"", false},
        {"  Looking up ", false}, {"UNAVAILABLE", false},  {"198.51.100.4", true},
        {" 198.51.100.4 ", true}, {"2001:db8::1", true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip.toStdString());
        ProviderDetails details = berlinAnswer(c.ip);
        details.asn = "Unknown ASN";
        auto model = makeModel(details);
        EXPECT_EQ(model->rows()[0].hasCopyButton, c.copyButton);
        EXPECT_FALSE(model->rows()[1].hasCopyButton);
        EXPECT_FALSE(model->rows()[2].hasCopyButton);
    }
}

TEST_F(TooltipModelTest, CopyPutsTheShownTextOnTheClipboardAndShowsTheCheckMarkFor125Seconds) {
    auto model = makeModel(berlinAnswer(" 198.51.100.4 "));
    // The row value is copied exactly as shown, spaces included; the event is reported because the
    // fake pasteboard accepted the write.
    model->copyIPAddress(model->rows()[0].value);
    EXPECT_THAT(pasteboard.written, ElementsAre(" 198.51.100.4 "));
    EXPECT_THAT(analytics.events(), ElementsAre(ZemboPostHogEvent::ipCopied));
    EXPECT_TRUE(model->copiedIP());

    // The check mark lasts 1.25 scheduler seconds: it is still on at 1.24 and off at 1.25, and
    // both changes are animated.
    scheduler.advance(1.24);
    EXPECT_TRUE(model->copiedIP());
    scheduler.advance(0.01);
    EXPECT_FALSE(model->copiedIP());
    EXPECT_THAT(changes, ElementsAre(std::pair(true, true), std::pair(false, true)));
}

TEST_F(TooltipModelTest, TheCheckMarkLastsUntil125SecondsAfterTheLastCopy) {
    auto model = makeModel(berlinAnswer());
    model->copyIPAddress("198.51.100.4");
    scheduler.advance(1.0);
    // A second copy at 1.0 restarts the window, so the mark stays until 2.25. The first copy's
    // reset, due at 1.25, finds a newer copy and leaves the mark on.
    model->copyIPAddress("198.51.100.4");
    scheduler.advance(0.5);  // the first copy's reset has run and done nothing
    EXPECT_TRUE(model->copiedIP());
    scheduler.advance(0.75);
    EXPECT_FALSE(model->copiedIP());
    EXPECT_EQ(analytics.count(ZemboPostHogEvent::ipCopied), 2u);
}

TEST_F(TooltipModelTest, ARefusedCopyShowsTheCheckMarkButReportsNothing) {
    // A refused pasteboard write still shows and clears the check mark, but reports nothing.
    pasteboard.accepts = false;
    auto model = makeModel(berlinAnswer());
    model->copyIPAddress("198.51.100.4");
    EXPECT_TRUE(model->copiedIP());
    EXPECT_THAT(analytics.events(), IsEmpty());
    scheduler.advance(1.25);
    EXPECT_FALSE(model->copiedIP());
}

TEST_F(TooltipModelTest, ANewAddressEndsTheCheckMarkAtOnceWithoutAnimation) {
    auto model = makeModel(berlinAnswer());
    model->copyIPAddress("198.51.100.4");
    // The feedback identity is kept so the test can show that clearing for a new address doesn't
    // replace it.
    const QString id = model->copyFeedbackID();

    // Same address, new logo: the check mark stays.
    ProviderDetails sameAddress = berlinAnswer();
    sameAddress.logoURL = QUrl("https://logos.example/telekom.png");
    // Only the address matters: new details with the same IP keep the mark.
    model->setDetails(sameAddress);
    EXPECT_TRUE(model->copiedIP());

    scheduler.advance(0.5);
    // A different IP clears the mark at once with animated false. The identity is unchanged, so
    // the reset still pending from the copy runs later and just sets false again.
    model->setDetails(berlinAnswer("203.0.113.9"));
    EXPECT_FALSE(model->copiedIP());
    EXPECT_EQ(model->copyFeedbackID(), id);
    EXPECT_THAT(changes, ElementsAre(std::pair(true, true), std::pair(false, false)));

    // The pending reset still holds the same identity and sets false again.
    scheduler.advance(1.0);
    EXPECT_FALSE(model->copiedIP());
}

TEST_F(TooltipModelTest, AResetAfterTheCardIsGoneDoesNothing) {
    auto model = makeModel(berlinAnswer());
    model->copyIPAddress("198.51.100.4");
    // Destroying the model before its reset is due must leave the observer uncalled, so only the
    // first true change is recorded.
    model.reset();
    scheduler.advance(2.0);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(TooltipModelTest, FooterReportsEveryClickAndOpensOnlyAWebAddress) {
    // The configured text is trimmed before parsing, and only http and https addresses are opened.
    // Empty, unparsable, file and javascript values open nothing, yet every click is still
    // reported.
    struct Case {
        QString configured;
        std::optional<QUrl> opened;
    };
    const Case cases[] = {
        {"https://tessivo.example/", QUrl("https://tessivo.example/")},
        {" http://tessivo.example/home ", QUrl("http://tessivo.example/home")},
        {"", std::nullopt},
        {"not an address", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.toStdString());
        // The fixture's fakes are shared by all cases, so they are cleared for each one.
        analytics.clear();
        workspace.opened.clear();
        auto model = makeModel(berlinAnswer(), c.configured);
        // Only a footer that opens something looks like a link.
        EXPECT_EQ(model->linksHomePage(), c.opened.has_value());
        model->openEnrichmentHomePage();
        EXPECT_THAT(analytics.events(), ElementsAre(ZemboPostHogEvent::tessivoFooterClicked));
        if (c.opened) {
            EXPECT_THAT(workspace.opened, ElementsAre(*c.opened));
        } else {
            EXPECT_THAT(workspace.opened, IsEmpty());
        }
    }
}

TEST(TooltipModelLookTest, ColoursPerScheme) {
    // Light and dark mirror each other with white or black tints of different opacity; the shadow
    // is black in both schemes.
    const auto light = ProviderDetailsTooltipModel::colors(ColorScheme::light);
    EXPECT_EQ(light.cardFill, ViewColor::white(0.98));
    EXPECT_EQ(light.edge, ViewColor::black(0.12));
    EXPECT_EQ(light.footerBand, ViewColor::black(0.055));
    EXPECT_EQ(light.shadow, ViewColor::black(0.14));
    const auto dark = ProviderDetailsTooltipModel::colors(ColorScheme::dark);
    EXPECT_EQ(dark.cardFill, ViewColor::black(0.985));
    EXPECT_EQ(dark.edge, ViewColor::white(0.17));
    EXPECT_EQ(dark.footerBand, ViewColor::white(0.095));
    EXPECT_EQ(dark.shadow, ViewColor::black(0.2));
}

TEST(TooltipModelLookTest, SectionsStackToTheCardAndRowsStayInTheirBlock) {
    using M = ProviderDetailsTooltipModel;
    // The five sections touch with no gaps from top to bottom, and the footer ends at the card's
    // height.
    EXPECT_EQ(M::headerRect().bottom(), M::firstDividerRect().top());
    EXPECT_EQ(M::firstDividerRect().bottom(), M::rowsRect().top());
    EXPECT_EQ(M::rowsRect().bottom(), M::secondDividerRect().top());
    EXPECT_EQ(M::secondDividerRect().bottom(), M::footerRect().top());
    EXPECT_EQ(M::footerRect().bottom(), M::kHeight);

    const QRectF rows = M::rowsRect();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Row i is laid out without and with a copy button. Each row sits 16 in from the left and
        // 18 from the right, with 9-point gaps between symbol, label, value and button.
        const auto plain = M::rowLayout(i, false);
        const auto withCopy = M::rowLayout(i, true);
        EXPECT_TRUE(rows.contains(plain.row));
        EXPECT_EQ(plain.row.left(), 16);
        EXPECT_EQ(plain.row.right(), M::kWidth - 18);
        EXPECT_EQ(plain.label.left(), plain.symbol.right() + 9);
        EXPECT_EQ(plain.value.left(), plain.label.right() + 9);
        EXPECT_EQ(plain.value.right(), plain.row.right());
        EXPECT_TRUE(plain.copyButton.isEmpty());
        // The button takes its 17 points and a gap from the value.
        EXPECT_EQ(withCopy.copyButton.size(), QSizeF(17, 17));
        EXPECT_EQ(withCopy.copyButton.right(), plain.row.right());
        EXPECT_EQ(withCopy.value.right(), withCopy.copyButton.left() - 9);
    }
    // Rows are 9 apart, and 9 in from the block's top and bottom. So each of the three rows is 18
    // tall: 9 + 18 + 9 + 18 + 9 + 18 + 9 = 90.
    EXPECT_EQ(M::rowLayout(1, false).row.top() - M::rowLayout(0, false).row.bottom(), 9);
    // The 72-point stack sits centred in the 90-point block.
    EXPECT_EQ(M::rowLayout(0, false).row.top() - rows.top(), 9);
    EXPECT_EQ(rows.bottom() - M::rowLayout(2, false).row.bottom(), 9);

    const auto header = M::headerLayout(18, 15);
    // The 35-point badge is centred across the card, with 8 points down to the title and 3 from
    // the title to the subtitle.
    EXPECT_EQ(header.badge.size(), QSizeF(35, 35));
    EXPECT_EQ(header.badge.center().x(), M::kWidth / 2);
    EXPECT_EQ(header.title.top() - header.badge.bottom(), 8);
    EXPECT_EQ(header.subtitle.top() - header.title.bottom(), 3);
    EXPECT_EQ(header.badge.top() - 18, M::headerRect().bottom() - header.subtitle.bottom() - 12);

    // The footer text starts 16 in and the wordmark follows 5 after it. The arrow ends 16 from the
    // right edge, and the wordmark shares the footer's vertical centre.
    const auto footer = M::footerLayout(70, QSizeF(88, 18), QSizeF(13, 13));
    EXPECT_EQ(footer.text.left(), 16);
    EXPECT_EQ(footer.wordmark.left(), footer.text.right() + 5);
    EXPECT_EQ(footer.arrow.right(), M::kWidth - 16);
    EXPECT_EQ(footer.wordmark.center().y(), M::footerRect().center().y());
    // A text too wide for the row gives way to the wordmark and the arrow.
    const auto squeezed = M::footerLayout(500, QSizeF(88, 18), QSizeF(13, 13));
    // A 500-wide text is squeezed rather than pushing things out: at least 5 + 4 + 5 = 14 points
    // still separate the wordmark from the arrow.
    EXPECT_LE(squeezed.wordmark.right() + 5 + 4 + 5, squeezed.arrow.left());
}

}  // namespace
}  // namespace zembo

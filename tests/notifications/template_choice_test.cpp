/*
 * Tests for choosing a notification template and filling in its placeholders. pickTemplate and
 * pickTemplateFromList take a category, an optional identifier of the last template shown and a
 * random source, and return the chosen identifier together with its template. The tests script the
 * random source so each draw lands on a known candidate position. The helper below walks every
 * position to show which identifiers can be reached and which one is left out. renderTemplate is
 * checked for each placeholder, for text it leaves alone, and for making only one pass over its
 * input.
 */
#include "notifications/notification_templates.h"
#include "notifications/template_choice.h"

#include "scripted_random.h"

#include <gtest/gtest.h>

#include <set>

namespace zembo {
namespace {

using Category = ZemboNotificationCategory;

// Identifiers join the category's name and the template's index with a dot; these are the strings
// later passed back as the last template.
TEST(TemplateChoiceTest, IdentifiersNameCategoryAndIndex) {
    EXPECT_EQ(templateIdentifier(Category::networkSwitched, 3), "networkSwitched.3");
    EXPECT_EQ(templateIdentifier(Category::speedTestComplete, 15), "speedTestComplete.15");
}

// Draws each candidate position once and returns the identifiers picked.
std::vector<QString> pickEveryCandidate(Category category, const ZemboNotificationContext& context,
                                        const std::optional<QString>& last, std::size_t candidates) {
    testing::ScriptedRandom random;
    std::vector<QString> picked;
    for (std::size_t i = 0; i < candidates; ++i) {
        // Each iteration scripts one answer, i, for the next bounded draw, so the i-th remaining
        // candidate is picked; candidates must therefore equal the number left after the last
        // template is excluded.
        random.below = {i};
        const auto choice = pickTemplate(category, context, last, random);
        EXPECT_TRUE(choice.has_value());
        if (choice) {
            picked.push_back(choice->first);
        }
    }
    return picked;
}

TEST(TemplateChoiceTest, NeverRepeatsTheLastTemplateAndReachesEveryOther) {
    const auto list = templatesForCategory(Category::dailyUsageSummary, {});
    // Excluding "dailyUsageSummary.2" shifts every later entry down one position, so positions 0
    // to 3 map to indices 0, 1, 3 and 4.
    const auto picked = pickEveryCandidate(Category::dailyUsageSummary, {}, QString("dailyUsageSummary.2"), 4);
    EXPECT_EQ(picked, (std::vector<QString>{"dailyUsageSummary.0", "dailyUsageSummary.1", "dailyUsageSummary.3",
                                            "dailyUsageSummary.4"}));

    // The template returned is the one the identifier names.
    testing::ScriptedRandom random;
    // Position 2 skips the excluded index 2 and lands on index 3, which is why the template
    // compared below is list[3].
    random.below = {2};
    const auto choice = pickTemplate(Category::dailyUsageSummary, {}, QString("dailyUsageSummary.2"), random);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->second, list[3]);
}

TEST(TemplateChoiceTest, LastIdentifierThatNamesNoEntryExcludesNothing) {
    // None of these names an entry of this list: no value, an index past the end, another
    // category, a different letter case, or an empty string. Each must leave all candidates in
    // place, so five draws give five distinct identifiers.
    for (const std::optional<QString>& last : std::initializer_list<std::optional<QString>>{
             std::nullopt, QString("dailyUsageSummary.9"), QString("highUsageDay.2"), QString("dailyusagesummary.2"),
             QString("")}) {
        const auto picked = pickEveryCandidate(Category::dailyUsageSummary, {}, last, 5);
        EXPECT_EQ(std::set<QString>(picked.begin(), picked.end()).size(), 5u) << last.value_or("<none>").toStdString();
    }
}

TEST(TemplateChoiceTest, SpeedTestAvoidsTheLastIndexOfTheComposedList) {
    // These speed, upload and latency values compose a list long enough to hold index 15. With
    // index 7 excluded, fifteen draws reach fifteen distinct identifiers that include
    // "speedTestComplete.15", so the list has at least sixteen entries.
    ZemboNotificationContext context;
    context.speedMbps = 1.0;
    context.uploadMbps = 0.1;
    context.latencyMs = 150;
    const auto picked = pickEveryCandidate(Category::speedTestComplete, context, QString("speedTestComplete.7"), 15);
    std::set<QString> distinct(picked.begin(), picked.end());
    EXPECT_EQ(distinct.size(), 15u);
    EXPECT_FALSE(distinct.contains("speedTestComplete.7"));
    EXPECT_TRUE(distinct.contains("speedTestComplete.15"));
}

TEST(TemplateChoiceTest, OneEntryListRepeatsAndEmptyListGivesNothing) {
    const std::vector<ZemboNotificationTemplate> one = {{"Only text", ""}};
    testing::ScriptedRandom random;
    // Two answers of 0, one for each of the two draws in the loop below.
    random.below = {0, 0};
    for (const std::optional<QString>& last :
         std::initializer_list<std::optional<QString>>{QString("weekendSummary.0"), std::nullopt}) {
        // With a single entry, excluding the last template would leave no candidate, so the only
        // entry is returned whether or not it was shown last.
        const auto choice = pickTemplateFromList(Category::weekendSummary, one, last, random);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->first, "weekendSummary.0");
        EXPECT_EQ(choice->second.title, "Only text");
    }
    // An empty list yields no choice rather than an identifier.
    EXPECT_FALSE(pickTemplateFromList(Category::weekendSummary, {}, std::nullopt, random));
}

struct RenderCase {
    const char* name;
    QString text;
    QString expected;
};

TEST(TemplateChoiceTest, RenderFillsPlaceholders) {
    ZemboNotificationContext context;
    context.total = "3.4 GB";
    context.download = "3 GB";
    context.upload = "400 MB";
    context.speed = "87.2 Mbps";
    context.networkName = "Café ☕";
    context.previousNetworkName = "";
    context.networkLabel = "Label";
    context.status = "Online";
    context.latency = "Unknown";

    // A placeholder is replaced only when its braces enclose an exact known name; anything else is
    // copied through unchanged. For example, in "{{total}}" the outer braces are plain text and
    // only the inner "{total}" is replaced, giving "{3.4 GB}".
    const RenderCase cases[] = {
        {"speed and name in place", "{networkName} dropped to {speed}. Send patience.",
         "Café ☕ dropped to 87.2 Mbps. Send patience."},
        {"both status spellings", "{status}/{Status}", "Online/Online"},
        {"every placeholder", "{total}|{download}|{upload}|{speed}|{networkName}|{networkLabel}|{latency}",
         "3.4 GB|3 GB|400 MB|87.2 Mbps|Café ☕|Label|Unknown"},
        {"empty value disappears", "From {previousNetworkName} on", "From  on"},
        {"adjacent and repeated", "{total}{total}{speed}", "3.4 GB3.4 GB87.2 Mbps"},
        {"matching is case-sensitive", "{Total} {STATUS} {networkname}", "{Total} {STATUS} {networkname}"},
        {"unknown braces stay", "{} { {unknown} {total", "{} { {unknown} {total"},
        {"brace before a placeholder", "{{total}}", "{3.4 GB}"},
        {"no placeholders", "Ethernet connected. A cable has entered the chat.",
         "Ethernet connected. A cable has entered the chat."},
        {"empty text", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(renderTemplate(c.text, context), c.expected) << c.name;
    }
}

// Inserted text is never scanned again, whichever placeholder it imitates.
TEST(TemplateChoiceTest, RenderNeverRescansInsertedText) {
    ZemboNotificationContext context;
    // Each value spells another placeholder. Rendering "{previousNetworkName}" inserts
    // "{networkName}", which is kept as text instead of becoming "{total}" on a second pass.
    context.networkName = "{total}";
    context.previousNetworkName = "{networkName}";
    context.total = "{previousNetworkName}";
    context.status = "Online";
    EXPECT_EQ(renderTemplate("{previousNetworkName} to {networkName}: {total}", context),
              "{networkName} to {total}: {previousNetworkName}");
}

}  // namespace
}  // namespace zembo

/*
 * Tests the small pure helpers behind the settings controls and the sidebar. It covers how a popup
 * picks its selected option and button title, option equality, hour labels and the hour menu, and
 * row title colour by button role. It also checks the sidebar's entries and their selection
 * colours, its fixed layout and hit testing for a 660-point height, and the support card's inner
 * rectangles.
 */
#include "ui/settings/settings_controls_model.h"
#include "ui/settings/settings_sidebar_model.h"

#include "qt_printers.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

// Ids differ from labels here, so the tests can tell a match by id from a match by label. Only the
// middle option carries a symbol.
const std::vector<ZemboSettingsPopupOption> kUnits = {
    {"automatic", "Automatic", std::nullopt},
    {"megabytes", "MB", QString("internaldrive")},
    {"gigabytes", "GB", std::nullopt},
};

// The rule checked here: the first option whose id equals the stored text exactly, else the first
// option, else no option and the title "Select".
TEST(SettingsPopupTest, SelectionIsTheFirstMatchingIdElseTheFirstOptionElseSelect) {
    struct Case {
        const char* what;
        std::vector<ZemboSettingsPopupOption> options;
        QString selection;
        std::optional<std::size_t> selected;
        QString title;
    };
    // Two options share id "b", so the test can see which of them wins.
    const std::vector<ZemboSettingsPopupOption> duplicated = {
        {"a", "First A", std::nullopt}, {"b", "B", std::nullopt}, {"b", "Second B", std::nullopt}};
    // "MB" equals a label, not an id, so it selects index 0 like any unknown text.
    const std::vector<Case> cases = {
        {"matching id", kUnits, "megabytes", 1, "MB"},
        {"unknown stored text", kUnits, "MB", 0, "Automatic"},
        {"different case", kUnits, "Gigabytes", 0, "Automatic"},
        {"empty selection", kUnits, "", 0, "Automatic"},
        {"first of two equal ids", duplicated, "b", 1, "B"},
        {"no options", {}, "megabytes", std::nullopt, "Select"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns a pointer into the options vector; the index is recovered by pointer
        // subtraction.
        const ZemboSettingsPopupOption* selected = selectedPopupOption(c.options, c.selection);
        if (c.selected) {
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(selected - c.options.data(), static_cast<std::ptrdiff_t>(*c.selected));
        } else {
            EXPECT_EQ(selected, nullptr);
        }
        // The button title is the chosen option's label, e.g. "MB" for "megabytes".
        EXPECT_EQ(popupButtonTitle(c.options, c.selection), c.title);
    }
}

TEST(SettingsPopupTest, OptionsAreEqualOnlyWhenAllThreeFieldsAre) {
    const ZemboSettingsPopupOption plain{"usage", "Usage", std::nullopt};
    EXPECT_EQ(plain, (ZemboSettingsPopupOption{"usage", "Usage", std::nullopt}));
    EXPECT_NE(plain, (ZemboSettingsPopupOption{"usage", "Usage", QString("chart.bar")}));
    // An empty symbol string is still a present value, so it differs from nullopt.
    EXPECT_NE(plain, (ZemboSettingsPopupOption{"usage", "Usage", QString()}));
    EXPECT_NE(plain, (ZemboSettingsPopupOption{"usage", "Use", std::nullopt}));
}

// hourTitle pads to two digits but neither clamps nor wraps: 24 stays "24:00", 130 keeps three
// digits and -1 gives "-1:00".
TEST(SettingsPopupTest, HoursReadAsTwoDigitsAndAreNotCorrected) {
    const std::vector<std::pair<qint64, QString>> cases = {{0, "00:00"},  {7, "07:00"},    {22, "22:00"}, {23, "23:00"},
                                                           {24, "24:00"}, {130, "130:00"}, {-1, "-1:00"}};
    for (const auto& [hour, text] : cases) {
        EXPECT_EQ(hourTitle(hour), text) << hour;
    }
    // The menu itself offers only 0 through 23, ascending.
    const std::vector<qint64> menu = hourMenuEntries();
    ASSERT_EQ(menu.size(), 24u);
    EXPECT_EQ(menu.front(), 0);
    EXPECT_EQ(menu.back(), 23);
    EXPECT_TRUE(std::is_sorted(menu.begin(), menu.end()));
}

TEST(SettingsRowTest, OnlyTheDestructiveRoleTurnsTheTitleRed) {
    // Only the destructive role is red; cancel and none share the plain label colour.
    EXPECT_EQ(rowTitleColor(SettingsButtonRole::destructive), ViewColor::theme(ThemeColor::systemRed));
    EXPECT_EQ(rowTitleColor(SettingsButtonRole::cancel), ViewColor::theme(ThemeColor::label));
    EXPECT_EQ(rowTitleColor(SettingsButtonRole::none), ViewColor::theme(ThemeColor::label));
}

// Builds the entries with General selected.
TEST(SettingsSidebarTest, SevenEntriesInOrderWithTheSelectedOneWhite) {
    const auto entries = sidebarEntries(ZemboSettingsSection::general);
    QStringList titles;
    for (const SettingsSidebarEntry& entry : entries) {
        titles << entry.title;
        SCOPED_TRACE(qPrintable(entry.title));
        if (entry.section == ZemboSettingsSection::general) {
            EXPECT_TRUE(entry.selected);
            // The selected entry draws its symbol and title in white.
            EXPECT_EQ(entry.symbolColor, ViewColor::white());
            EXPECT_EQ(entry.titleColor, ViewColor::white());
        } else {
            EXPECT_FALSE(entry.selected);
            // Unselected entries keep an accent-blue symbol and a label-coloured title.
            EXPECT_EQ(entry.symbolColor, settingsAccentBlue);
            EXPECT_EQ(entry.titleColor, ViewColor::theme(ThemeColor::label));
        }
    }
    EXPECT_EQ(titles,
              (QStringList{"General", "Network Tracking", "Usage", "Notifications", "Speed Test", "Privacy", "About"}));
    // Selecting About marks the last entry.
    const auto about = sidebarEntries(ZemboSettingsSection::about);
    EXPECT_TRUE(about.back().selected);
    // Exactly one entry is ever marked selected.
    EXPECT_EQ(std::count_if(about.begin(), about.end(), [](const auto& e) { return e.selected; }), 1);
}

TEST(SettingsSidebarTest, TheCardSitsAtTheFootBelowA48PointSpacer) {
    // Fixed layout for a 660-point-high sidebar.
    const SettingsSidebarLayout layout = SettingsSidebarLayout::forHeight(660);
    EXPECT_EQ(layout.icon, QRectF(24, 24, 30, 30));
    // The first button spans y 80 to 114, x 12 to 218.
    EXPECT_EQ(layout.buttons.front(), QRectF(12, 80, 206, 34));
    for (std::size_t i = 1; i < layout.buttons.size(); ++i) {
        // Buttons are 8 points apart, so the second starts at 122 and the seventh ends at 366.
        EXPECT_DOUBLE_EQ(layout.buttons[i].top() - layout.buttons[i - 1].bottom(), 8);
    }
    EXPECT_DOUBLE_EQ(layout.spacerHeight, 48);
    // The card is 206 points square. It ends at 636, leaving the 24-point bottom margin checked
    // next.
    EXPECT_EQ(layout.card, QRectF(12, 430, 206, 206));
    EXPECT_DOUBLE_EQ(660 - layout.card.bottom(), 24);

    EXPECT_EQ(layout.sectionAt(QPointF(100, 81)), ZemboSettingsSection::general);
    // y 113 is still inside the first button, which ends at 114.
    EXPECT_EQ(layout.sectionAt(QPointF(20, 113)), ZemboSettingsSection::general);
    EXPECT_EQ(layout.sectionAt(QPointF(20, 118)), std::nullopt);  // the gap between two buttons
    EXPECT_EQ(layout.sectionAt(layout.buttons[6].center()), ZemboSettingsSection::about);
    // The card is not part of any section button, so a point on it hits nothing.
    EXPECT_EQ(layout.sectionAt(layout.card.center()), std::nullopt);
}

TEST(SupportCardTest, ButtonSpansTheCardLessItsPaddingAndTheHeartStandsAbove) {
    // 12 points of padding on each side of the 206-wide card leave 182. Starting at y 158, the
    // 36-point button ends 12 points above the card's foot.
    EXPECT_EQ(SupportCardContent::buttonRect(), QRectF(12, 158, 182, 36));
    // A negative y places the heart partly above the card's top edge.
    EXPECT_EQ(SupportCardContent::heartRect(), QRectF(18, -20, 42, 40));
}

}  // namespace
}  // namespace zembo

// What a user reads in the settings window, on the About page and in the
// copied diagnostics speaks of this system, named as its os-release names it.
#include "platform/desktop_wording.h"
#include "qt_printers.h"
#include "settings_fixture.h"
#include "ui/settings/settings_sidebar_model.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using Auth = NotificationAuthorization;
using Location = LocationAuthorizationStatus;

// Things only another desktop has. "Mac" counts as a word of its own with
// its capital, so "MAC address" or "Machine" would pass; the others count
// in any case, "Dock" and "DMG" as words ("docker" would pass). Here the
// menu bar is the tray, its status item the tray icon and a bundle ID the
// application ID.
QStringList foreignWords(const QString& text) {
    static const QRegularExpression mac(QStringLiteral("\\bMac\\b"));
    static const QRegularExpression others(
        QStringLiteral("macOS|\\bDock\\b|\\bDMG\\b|Activity Monitor|Login Items|System Settings|menu bar|"
                       "Location Services|Bundle ID|status item"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QRegularExpression* pattern : {&mac, &others}) {
        for (auto it = pattern->globalMatch(text); it.hasNext();) found << it.next().captured();
    }
    return found;
}

TEST(DesktopWordingTest, TheCheckFindsForeignWordsOnlyWhereTheyAre) {
    struct Case {
        QString text;
        QStringList found;
    };
    const std::vector<Case> cases = {
        {"saved on this Mac.", {"Mac"}},
        {"Show Zembo in Dock", {"Dock"}},
        {"still on a DMG", {"DMG"}},
        {"disabled in MACOS", {"MACOS"}},
        {"open activity monitor", {"activity monitor"}},
        {"the MAC address of the Machine", {}},
        {"docker and a dockside", {}},
        {"Startup Applications", {}},
        {"a quiet Menu Bar utility", {"Menu Bar"}},
        {"Location Services reads the name", {"Location Services"}},
        {"Bundle ID: app.zembo.Zembo", {"Bundle ID"}},
        {"the tray's application ID", {}},
        {"the Status Item behavior", {"Status Item"}},
        {"a status line, an item", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(foreignWords(c.text), c.found) << c.text.toStdString();
}

TEST(DesktopWordingTest, EveryReplacementSpeaksOfThisSystemAndUnlistedTextsStay) {
    for (const auto& [original, here] : desktopWordingChanges()) {
        EXPECT_FALSE(foreignWords(original).isEmpty()) << original.toStdString();
        EXPECT_EQ(foreignWords(here), QStringList()) << here.toStdString();
        EXPECT_EQ(desktopWording(original), here);
    }
    EXPECT_EQ(desktopWording("Launch Zembo at login"), "Launch Zembo at login");
}

class SettingsWordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile file(dir.filePath("os-release"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("NAME=\"Fakix\"\nVERSION_ID=7\nPRETTY_NAME=\"Fakix 7 (Test)\"\nID=fakix\n");
        file.close();
        f.identity.system = OsRelease::read(file.fileName());
    }

    // Every text of every page as it stands now, with its accessories.
    void readPages() {
        for (const ZemboSettingsSection section : kAllSettingsSections) {
            const SettingsPage page = f.model().page(section);
            texts << page.groupTitle << sidebarTitle(section);
            for (const SettingsPageItem& item : page.items) {
                texts << item.title << item.detail.value_or(QString()) << item.value << item.items;
                if (const auto* spec = std::get_if<SettingsButtonsSpec>(&item.accessory)) {
                    for (const SettingsButtonSpec& button : spec->buttons) texts << button.title;
                }
                if (const auto* spec = std::get_if<SettingsPopupSpec>(&item.accessory)) {
                    for (const ZemboSettingsPopupOption& option : spec->options) texts << option.title;
                }
            }
        }
    }
    void readAlert() {
        const std::optional<SettingsAlert> alert = f.model().presentedAlert();
        ASSERT_TRUE(alert);
        texts << alert->title << alert->message;
        for (const SettingsButtonSpec& button : alert->buttons) texts << button.title;
        f.model().dismissAlert(alert->kind);
    }

    QTemporaryDir dir;
    testing::SettingsFixture f;
    QStringList texts;
};

TEST_F(SettingsWordingTest, NoTextNamesAnotherDesktopAndTheSystemIsTheOneRunning) {
    f.defaults.setBool(keys::settings::quietHoursEnabled, true);
    // Every status text: each known state of the login item, Location and
    // notifications, and one none of them knows.
    for (const bool sound : {true, false}) {
        for (int i = 0; i <= 5; ++i) {
            f.loginItems.currentStatus = static_cast<LoginItemStatus>(i <= 3 ? i : -1);
            f.location->status = static_cast<Location>(i);
            f.notifications.settings = {static_cast<Auth>(i <= 4 ? i : 7), sound};
            f.model().appear();
            f.scheduler.runPosted();
            readPages();
        }
    }
    f.model().confirmResetUsage();
    readAlert();
    f.model().confirmResetNaming();
    readAlert();
    f.model().confirmClearStoredData();
    readAlert();
    texts << SupportCardContent::kTitle << SupportCardContent::kBody << SupportCardContent::kButtonTitle;
    const QString diagnostics = f.model().diagnosticsText();
    texts << diagnostics.split('\n');

    for (const QString& text : texts) {
        EXPECT_EQ(foreignWords(text), QStringList()) << text.toStdString();
    }
    // The system as its os-release names it.
    EXPECT_EQ(f.model().page(ZemboSettingsSection::about).find(SettingsItemKind::statusLine, "Application ID")->detail,
              "Fakix 7 (Test)");
    EXPECT_TRUE(diagnostics.split('\n').contains("System: Fakix 7 (Test)")) << diagnostics.toStdString();
    EXPECT_TRUE(texts.filter("Google Analytics also receives app version, Fakix version, and chip type.").size() > 0);
}

}  // namespace
}  // namespace zembo

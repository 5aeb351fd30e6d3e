#include "platform/settings_keys.h"

#include <QSet>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// A key spelled twice, outside the "Zembo." namespace, or registered with a
// value of another type than its readers expect would each go unnoticed
// until a reader fell back to its own default.
TEST(SettingsKeysTest, EveryKeyIsUniqueUnderTheProductPrefixAndRegisteredInItsOwnType) {
    QSet<QString> names;
    for (const SettingKey* key : keys::allKeys()) {
        EXPECT_TRUE(key->name.startsWith("Zembo.")) << key->name.toStdString();
        EXPECT_FALSE(names.contains(key->name)) << key->name.toStdString();
        names.insert(key->name);
        if (key->registeredDefault) {
            EXPECT_EQ(typeOf(*key->registeredDefault), key->type) << key->name.toStdString();
        }
    }
    for (const SettingKeyFamily* family : keys::allKeyFamilies()) {
        EXPECT_TRUE(family->prefix.startsWith("Zembo.") && family->prefix.endsWith('.'))
            << family->prefix.toStdString();
    }
}

TEST(SettingsKeysTest, PreferencesAreTheRegisteredOnesAndTwoUnregistered) {
    ASSERT_EQ(keys::allSettings().size(), 27u);
    for (const SettingKey* key : keys::allSettings()) {
        EXPECT_TRUE(key->name.startsWith("Zembo.settings.")) << key->name.toStdString();
    }
    for (const SettingKey* key : keys::registeredSettings()) {
        EXPECT_TRUE(key->registeredDefault.has_value()) << key->name.toStdString();
    }
    EXPECT_FALSE(keys::settings::usageSummariesOpenActivityMonitor.registeredDefault);
    EXPECT_FALSE(keys::settings::triggerMenuBarOnHover.registeredDefault);
    EXPECT_EQ(keys::notifications::highUsageDayMilestone.key("2026-03-10"),
              "Zembo.notifications.highUsageDayMilestone.2026-03-10");
}

}  // namespace
}  // namespace zembo

#include "platform/system_time_zone.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zembo {
namespace {

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The zone is looked up once and again only after a sign that it changed;
// the lookups are counted, the zone files live in a folder of the test's own.
// Read on the event loop, a notice counts from the loop's next turn on.
class SystemTimeZoneTest : public ::testing::TestWithParam<bool> {};

TEST_P(SystemTimeZoneTest, LooksTheZoneUpAgainOnlyAfterItMayHaveChanged) {
    const bool onEventLoop = GetParam();
    const auto turn = [onEventLoop] {
        if (onEventLoop) {
            QCoreApplication::processEvents();
        }
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("timezone")), "Europe/Berlin\n"));
    int lookups = 0;
    QByteArray zoneId = "Europe/Berlin";
    SystemTimeZone zone(folder.path(), [&] {
        ++lookups;
        return QTimeZone(zoneId);
    });
    const QByteArray tzBefore = qgetenv("TZ");
    if (onEventLoop) {
        zone.readNoticesOnEventLoop();
    }

    struct Step {
        const char* change;
        std::function<bool()> apply;
        bool looksUp;
    };
    // clang-format off
    const std::vector<Step> steps = {
        {"the first call", [] { return true; }, true},
        {"nothing", [] { return true; }, false},
        {"another file written", [&] { return writeFile(folder.filePath(QStringLiteral("hosts")), "x"); }, false},
        {"the zone file written",
         [&] {
             zoneId = "Asia/Tokyo";
             return writeFile(folder.filePath(QStringLiteral("timezone")), "Asia/Tokyo\n");
         },
         true},
        {"nothing after the change", [] { return true; }, false},
        {"a link put in place by renaming",
         [&] {
             zoneId = "America/New_York";
             return QFile::link(QStringLiteral("/usr/share/zoneinfo/America/New_York"),
                                folder.filePath(QStringLiteral("next"))) &&
                    QDir(folder.path()).rename(QStringLiteral("next"), QStringLiteral("localtime"));
         },
         true},
        {"the link removed", [&] { return QFile::remove(folder.filePath(QStringLiteral("localtime"))); }, true},
        {"the TZ variable set", [] { return qputenv("TZ", "Pacific/Auckland"); }, true},
        {"the TZ variable unchanged", [] { return true; }, false},
        {"the TZ variable back",
         [&] { return tzBefore.isNull() ? qunsetenv("TZ") : qputenv("TZ", tzBefore); }, true},
    };
    // clang-format on
    for (const Step& step : steps) {
        ASSERT_TRUE(step.apply()) << step.change;
        turn();
        const int before = lookups;
        const QTimeZone current = zone.current();
        EXPECT_EQ(lookups - before, step.looksUp ? 1 : 0) << step.change;
        EXPECT_EQ(current.id(), zoneId) << step.change;
    }

    // Without its folder there is nothing to watch: every call looks up.
    ASSERT_TRUE(folder.remove());
    turn();
    zone.current();
    const int before = lookups;
    zone.current();
    zone.current();
    EXPECT_EQ(lookups - before, 2);
}

// Read on the event loop, a call itself reads nothing: a change waits for
// the loop's next turn.
TEST(SystemTimeZoneOnEventLoopTest, ACallReadsNoNoticesOfItsOwn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int lookups = 0;
    SystemTimeZone zone(folder.path(), [&] {
        ++lookups;
        return QTimeZone("Europe/Berlin");
    });
    zone.readNoticesOnEventLoop();
    zone.current();
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("timezone")), "Asia/Tokyo\n"));
    zone.current();
    EXPECT_EQ(lookups, 1);
    QCoreApplication::processEvents();
    zone.current();
    EXPECT_EQ(lookups, 2);
}

INSTANTIATE_TEST_SUITE_P(ReadByEveryCallOrOnTheEventLoop, SystemTimeZoneTest, ::testing::Bool());

}  // namespace
}  // namespace zembo

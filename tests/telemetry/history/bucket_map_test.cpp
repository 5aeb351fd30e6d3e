#include "telemetry/history/bucket_map.h"

#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zembo {
namespace {

using Map = BucketMap<QString, QString>;

std::vector<std::pair<QString, QString>> contents(const Map& map) { return {map.begin(), map.end()}; }

// Keys arrive in any order, thousands of them so that the array grows many
// times over, into pages of its own: the map holds what a std::map would,
// in its order.
TEST(BucketMap, HoldsAndOrdersAsAStdMapThroughGrowth) {
    Map map;
    std::map<QString, QString> expected;
    for (int i = 0; i < 6000; ++i) {
        const QString key = QString::number((i * 7919) % 5000);
        const QString value = QStringLiteral("value %1").arg(i);
        if (i % 3 == 0) {
            map.insert_or_assign(map.end(), key, value);
        } else if (i % 3 == 1) {
            map.insert_or_assign(key, value);
        } else {
            map[key] = value;
        }
        expected.insert_or_assign(key, value);
    }
    EXPECT_EQ(contents(map), (std::vector<std::pair<QString, QString>>(expected.begin(), expected.end())));
    EXPECT_EQ(map.size(), expected.size());
    EXPECT_EQ(map.at("0"), expected.at("0"));
    EXPECT_EQ(map.count("nope"), 0u);
    EXPECT_THROW(map.at("nope"), std::out_of_range);
    EXPECT_EQ(map.lower_bound("5")->first, expected.lower_bound("5")->first);
    EXPECT_EQ(map.upper_bound("5")->first, expected.upper_bound("5")->first);
}

// A map large enough to live in pages of its own copies, erases, grows
// again and moves like a small one, and frees its pages when it goes.
TEST(BucketMap, CopiesErasesAndMovesALargeMap) {
    Map map;
    std::map<QString, QString> expected;
    for (int i = 0; i < 20000; ++i) {
        const QString key = QStringLiteral("%1").arg(i, 6, 10, QChar('0'));
        map.insert_or_assign(map.end(), key, QString::number(i));
        expected.emplace(key, QString::number(i));
    }
    Map copy = map;
    for (int i = 0; i < 20000; i += 3) {
        const QString key = QStringLiteral("%1").arg(i, 6, 10, QChar('0'));
        EXPECT_EQ(copy.erase(key), 1u);
        expected.erase(key);
    }
    for (int i = 20000; i < 45000; i += 2) {
        const QString key = QStringLiteral("%1").arg(i, 6, 10, QChar('0'));
        copy[key] = QString::number(i);
        expected.emplace(key, QString::number(i));
    }
    EXPECT_EQ(contents(copy), (std::vector<std::pair<QString, QString>>(expected.begin(), expected.end())));
    EXPECT_EQ(map.size(), 20000u);
    EXPECT_EQ(map.at("000003"), "3");

    Map moved;
    moved = std::move(copy);
    map = moved;
    EXPECT_EQ(contents(map), contents(moved));
    EXPECT_EQ(map.at("044998"), "44998");
}

TEST(BucketMap, KeepsExistingValuesAndErases) {
    Map map{{"b", "2"}, {"a", "1"}, {"c", "3"}};
    EXPECT_FALSE(map.try_emplace("b", "other").second);
    EXPECT_EQ(map.at("b"), "2");
    EXPECT_EQ(map.erase("b"), 1u);
    EXPECT_EQ(map.erase("b"), 0u);
    EXPECT_EQ(contents(map), (std::vector<std::pair<QString, QString>>{{"a", "1"}, {"c", "3"}}));
}

// A value taken from the map itself survives the growth its insert causes;
// copies and moves leave the source's strings intact.
TEST(BucketMap, InsertsItsOwnValueAndCopiesIndependently) {
    Map map;
    map.insert_or_assign("a", QString(40, 'x'));
    while (map.size() < 16) {
        map.insert_or_assign(QString(1, QChar('a' + static_cast<int>(map.size()))), QString("filler"));
    }
    map.insert_or_assign("zz", map.at("a"));  // the seventeenth grows the array
    EXPECT_EQ(map.at("zz"), QString(40, 'x'));

    Map copy = map;
    copy["a"] = "changed";
    EXPECT_EQ(map.at("a"), QString(40, 'x'));
    Map moved = std::move(copy);
    EXPECT_EQ(moved.at("a"), "changed");
    EXPECT_EQ(moved.size(), map.size());
}

}  // namespace
}  // namespace zembo

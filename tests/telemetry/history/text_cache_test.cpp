#include "telemetry/history/history_json.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace zembo::history_json {
namespace {

// Window keys read from a file: each spelling gets one shared text, however
// many windows came before it (the table grows several times here), and
// spellings that differ only outside ASCII stay apart.
TEST(TextCacheTest, WindowKeysAreSharedPerSpelling) {
    std::vector<std::string> keys;
    for (int day = 0; day < 400; ++day) {
        for (int hour = 0; hour < 24; hour += 2) {
            char key[32];
            std::snprintf(key, sizeof key, "day:%04d-%03d:%02d", 2020 + day / 365, day % 365, hour);
            keys.emplace_back(key);
        }
    }
    keys.insert(keys.end(), {"", "d", "caf\xc3\xa9", "caf\xc3\xa9 ", "\xc3\xbf", "\xff", "\xef\xbf\xbd",
                             "wifi|caf\xc3\xa9\x1f"
                             "day:2026-03-01:08",
                             "\xf0\x9f\x93\xb6 net"});

    TextCache cache;
    std::vector<QString> first;
    for (const std::string& key : keys) {
        first.push_back(cache.windowKey(key));
        EXPECT_EQ(first.back(), QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))) << key;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QString again = cache.windowKey(keys[i]);
        EXPECT_EQ(again, first[i]) << keys[i];
        EXPECT_EQ(again.constData(), first[i].constData()) << "not shared: " << keys[i];
    }
    // An invalid byte reads as U+FFFD: it shares the text of U+FFFD itself,
    // never that of U+00FF.
    EXPECT_EQ(cache.windowKey("\xff"), QString(QChar(0xFFFD)));
    EXPECT_EQ(cache.windowKey("\xc3\xbf"), QString(QChar(0x00FF)));
    // A field text spelled as a known window is that window's text.
    const std::string& window = keys[1234];
    EXPECT_EQ(cache.text(window).constData(), cache.windowKey(window).constData());
}

// Windows are kept for the life of the process: a later read, on this
// thread or another, shares the texts of an earlier one instead of keeping
// them again, and changing a copy leaves the kept text as it was.
TEST(TextCacheTest, LaterReadsShareTheWindowsKeptBefore) {
    std::vector<std::string> keys;
    for (int week = 0; week < 300; ++week) {
        keys.push_back("kept-week:" + std::to_string(week));
    }
    std::vector<QString> first;
    {
        TextCache cache;
        for (const std::string& key : keys) {
            first.push_back(cache.windowKey(key));
        }
    }
    std::vector<QString> later(keys.size());
    // In reverse, so the texts are found by their spelling, not their order.
    std::thread reader([&] {
        TextCache cache;
        for (std::size_t i = keys.size(); i-- > 0;) {
            later[i] = cache.windowKey(keys[i]);
        }
    });
    reader.join();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(later[i].constData(), first[i].constData()) << "kept again: " << keys[i];
    }

    TextCache cache;
    QString changed = cache.windowKey(keys[7]);
    changed[0] = QLatin1Char('K');
    EXPECT_EQ(cache.windowKey(keys[7]), QStringLiteral("kept-week:7"));
    EXPECT_EQ(first[7], QStringLiteral("kept-week:7"));

    // A text too long to keep still reads as itself.
    const std::string longWindow(70000, 'w');
    EXPECT_EQ(cache.windowKey(longWindow), QString(70000, QLatin1Char('w')));
    EXPECT_EQ(cache.windowKey(longWindow), QString(70000, QLatin1Char('w')));
}

}  // namespace
}  // namespace zembo::history_json

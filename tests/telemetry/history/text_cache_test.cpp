#include "telemetry/history/history_json.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>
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
                             "wifi|caf\xc3\xa9\x1f" "day:2026-03-01:08", "\xf0\x9f\x93\xb6 net"});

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

}  // namespace
}  // namespace zembo::history_json

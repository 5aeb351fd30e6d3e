#include "telemetry/history/network_bucket_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace zembo {
namespace {

const QString kSep = QString(kNetworkBucketSeparator);

// Texts whose joined forms order in every way the parts can trip over: an
// identity that is a prefix of another (the separator sorts below printable
// text but above control characters), no separator at all, an empty
// identity or window, a window holding a further separator, and characters
// beyond the BMP (ordered by UTF-16 code unit, as QString orders).
std::vector<QString> trickyTexts() {
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    return {
        "wifi|home" + kSep + "day:2026-3-7:14",
        "wifi|home" + kSep + "day:2026-3-7:2",
        "wifi|home " + kSep + "day:2026-3-7:14",
        "wifi|hom" + kSep + "day:2026-3-7:14",
        "wifi|home\x01" + kSep + "day",
        "wifi|home",
        "wifi|homezzz",
        "",
        kSep,
        kSep + "day",
        "wifi|home" + kSep,
        "wifi|home" + kSep + kSep + "x",
        "a" + kSep + "b" + kSep + "c",
        "a" + kSep + "b",
        "a",
        QString(QChar(0xFFFF)) + kSep + "day",
        emoji + kSep + "day",
        emoji,
        "ethernet|gateway:192.0.2.1" + kSep + "day:2026-12-13:18",
    };
}

TEST(NetworkBucketKey, SpellsComparesAndOrdersAsTheJoinedText) {
    const std::vector<QString> texts = trickyTexts();
    for (const QString& a : texts) {
        const NetworkBucketKey keyA(a);
        EXPECT_EQ(keyA.text(), a);
        EXPECT_EQ(keyA.hasIdentity(), a.contains(kNetworkBucketSeparator)) << a.toStdString();
        for (const QString& b : texts) {
            const NetworkBucketKey keyB(b);
            EXPECT_EQ(keyA == keyB, a == b) << a.toStdString() << " vs " << b.toStdString();
            EXPECT_EQ(keyA < keyB, a < b) << a.toStdString() << " vs " << b.toStdString();
        }
    }
}

TEST(NetworkBucketKey, PartsBuildTheSameKeyAsTheText) {
    const QString window = "day:2026-3-7:14";
    const NetworkBucketKey joined("wifi|home" + kSep + window);
    const NetworkBucketKey fromParts(u"wifi|home", window);
    EXPECT_EQ(fromParts, joined);
    EXPECT_EQ(fromParts.identity(), u"wifi|home");
    EXPECT_EQ(fromParts.window(), window);
    EXPECT_EQ(NetworkBucketKey::sameNetwork(fromParts, "day:2026-3-8:14").text(),
              "wifi|home" + kSep + "day:2026-3-8:14");
    // An identity holding the separator splits where the joined text would.
    const NetworkBucketKey odd(QString("a" + kSep + "b"), window);
    EXPECT_EQ(odd.text(), "a" + kSep + "b" + kSep + window);
    EXPECT_EQ(odd, NetworkBucketKey("a" + kSep + "b" + kSep + window));
}

TEST(NetworkBucketKey, MapIteratesInTheJoinedTextsOrder) {
    std::map<QString, int> byText;
    std::map<NetworkBucketKey, int> byKey;
    int n = 0;
    for (const QString& text : trickyTexts()) {
        byText[text] = n;
        byKey[text] = n;
        ++n;
    }
    std::vector<QString> expected;
    for (const auto& [text, value] : byText) expected.push_back(text);
    std::vector<QString> actual;
    for (const auto& [key, value] : byKey) actual.push_back(key.text());
    EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace zembo

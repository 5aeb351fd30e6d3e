#include "telemetry/history/bucket_label.h"

#include <gtest/gtest.h>

#include <QString>
#include <thread>
#include <vector>

namespace zembo {
namespace {

// A label reads as the text it was given, and equal texts, however they
// were made, share one kept text (that is what keeps years of buckets
// small and makes label comparison a pointer comparison).
TEST(BucketLabel, EqualTextsShareOneKeptText) {
    const QString built = QString::number(14);
    const BucketLabel fromBuilt(built);
    const BucketLabel fromLiteral("14");
    const BucketLabel other("16");

    EXPECT_EQ(fromBuilt.text(), "14");
    EXPECT_EQ(&fromBuilt.text(), &fromLiteral.text());
    EXPECT_EQ(fromBuilt, fromLiteral);
    EXPECT_FALSE(fromBuilt == other);
    EXPECT_EQ(other, QString("16"));

    // A default label stays null; a given empty text stays a (non-null) empty text.
    EXPECT_TRUE(BucketLabel().text().isNull());
    EXPECT_TRUE(BucketLabel(QString()).text().isNull());
    const BucketLabel empty{QString("")};
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.text().isNull());
    EXPECT_FALSE(empty == BucketLabel());
}

// Histories are read off the main thread too: labels made at the same
// time on two threads still share their kept texts.
TEST(BucketLabel, ThreadsMakingLabelsTogetherShareTheirTexts) {
    constexpr int kTexts = 200;
    std::vector<BucketLabel> first(kTexts);
    std::vector<BucketLabel> second(kTexts);
    auto make = [](std::vector<BucketLabel>& out) {
        for (int i = 0; i < kTexts; ++i) out[i] = BucketLabel(QStringLiteral("concurrent-%1").arg(i));
    };
    std::thread a(make, std::ref(first));
    std::thread b(make, std::ref(second));
    a.join();
    b.join();
    for (int i = 0; i < kTexts; ++i) {
        EXPECT_EQ(&first[i].text(), &second[i].text()) << i;
        EXPECT_EQ(first[i].text(), QStringLiteral("concurrent-%1").arg(i));
    }
}

}  // namespace
}  // namespace zembo

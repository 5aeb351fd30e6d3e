#include "fake_clock.h"
#include "manual_scheduler.h"
#include "recording_product_analytics.h"
#include "telemetry/history/telemetry_persistence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zembo {
namespace {

// A history file as an earlier build wrote it: five networks over a day in
// every period, speed buckets and scales, the two-hour log, 36 trend values,
// a network whose name carries quotes, a backslash and non-ASCII text, and a
// total of 2^64 - 1 bytes. Reading it and writing it again must give the
// same bytes, or an upgrade would quietly change the user's history.
QByteArray earlierFile() {
    QFile file(QStringLiteral(ZEMBO_SOURCE_DIR "/tests/telemetry/history/data/telemetry-v1-earlier-build.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

TEST(HistoryRoundTripTest, AFileFromAnEarlierBuildDecodesAndEncodesToTheSameBytes) {
    const QByteArray bytes = earlierFile();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(encodeTelemetrySnapshot(decodeTelemetrySnapshot(bytes)), bytes);
}

TEST(HistoryRoundTripTest, RestoringAndSavingAFileFromAnEarlierBuildRewritesItUnchanged) {
    const QByteArray bytes = earlierFile();
    const TelemetryPersistenceSnapshot decoded = decodeTelemetrySnapshot(bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("Zembo/telemetry-v1.json");
    QDir().mkpath(dir.filePath("Zembo"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // Saved again at the moment it was saved then, so savedAt matches too.
    testing::FakeClock clock(decoded.savedAt);
    testing::ManualScheduler scheduler(&clock);
    testing::RecordingProductAnalytics analytics;
    std::optional<TelemetryPersistenceSnapshot> restored;
    TelemetryPersistence persistence(clock, scheduler, path, analytics, [&] { return *restored; });
    restored = persistence.restoreTelemetryHistory();
    ASSERT_TRUE(restored.has_value());
    persistence.saveTelemetryHistory();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

}  // namespace
}  // namespace zembo

/*
 * Checks the speed-test arithmetic and the byte counter behind the rate figures. Ping is the
 * smallest sample rounded half away from zero, raised to 1 when samples exist but round to 0.
 * Jitter is the rounded mean of the absolute differences between consecutive samples, for example
 * (2.9 + 20.5) / 2 = 11.7 gives 12. The accumulator pairs a running total with elapsed monotonic
 * time.
 */
#include "speedtest/speed_test_figures.h"
#include "speedtest/speed_test_transfer_accumulator.h"

#include "fake_clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace zembo {
namespace {

struct LatencyCase {
    std::vector<double> samples;
    std::int64_t ping;
    std::int64_t jitter;
};

TEST(SpeedTestFiguresTest, PingAndJitterFromLatencySamples) {
    // clang-format off
    const std::vector<LatencyCase> cases = {
        {{}, 0, 0},
        {{0.3}, 1, 0},               // rounds to 0, raised to 1
        {{12.4, 9.5, 30.0}, 10, 12}, // 9.5 rounds away from zero; diffs 2.9 and 20.5
        {{20, 30, 25}, 20, 8},       // diffs 10 and 5, mean 7.5
        {{10, 10.4}, 10, 0},
        {{10, 12.5}, 10, 3},         // 2.5 rounds away from zero
        {{42}, 42, 0},
        {{7.49, 7.49, 7.49}, 7, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.samples));
        EXPECT_EQ(computePing(c.samples), c.ping);
        EXPECT_EQ(computeJitter(c.samples), c.jitter);
    }
}

// The rate is bytes times 8 over seconds, in millions: 60,000,000 bytes in 6 s gives 80 Mbps. Any
// duration under 0.001 s, zero included, counts as 0.001 s, so 1,000 bytes give 8 Mbps.
TEST(SpeedTestFiguresTest, RateIsBitsOverAtLeastOneMillisecond) {
    EXPECT_DOUBLE_EQ(transferRateMbps(60'000'000, 6.0), 80.0);
    EXPECT_DOUBLE_EQ(transferRateMbps(1'000, 0.0002), 8.0);
    EXPECT_DOUBLE_EQ(transferRateMbps(1'000, 0.0), 8.0);
    EXPECT_DOUBLE_EQ(transferRateMbps(0, 3.0), 0.0);
}

TEST(SpeedTestFiguresTest, UploadPayloadIsA5Throughout) {
    QByteArray payload(1'500'000, '\0');
    fillUploadPayload(payload);
    EXPECT_EQ(payload.size(), 1'500'000);
    EXPECT_EQ(payload.count(static_cast<char>(0xA5)), payload.size());
}

TEST(SpeedTestTransferAccumulatorTest, ReadingsPairElapsedMonotonicTimeWithTheTotal) {
    // Elapsed time runs from the accumulator's construction on the clock's monotonic time, which
    // is separate from the wall date given here.
    testing::FakeClock clock(Date(5000.0), 100.0);
    SpeedTestTransferAccumulator accumulator(clock);
    clock.advance(1.5);
    auto reading = accumulator.add(4'000'000);
    EXPECT_DOUBLE_EQ(reading.elapsed, 1.5);
    EXPECT_EQ(reading.total, 4'000'000);

    // A wall-clock jump does not touch the elapsed time.
    clock.setNow(Date(0.0));
    clock.advance(0.5);
    reading = accumulator.add(1'000);
    EXPECT_DOUBLE_EQ(reading.elapsed, 2.0);
    EXPECT_EQ(reading.total, 4'001'000);
    EXPECT_EQ(accumulator.snapshot().total, 4'001'000);

    // Adding the largest int64 to 4,001,000 would overflow, so the total stops at the maximum
    // instead.
    accumulator.add(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(accumulator.snapshot().total, std::numeric_limits<std::int64_t>::max()) << "saturates";
}

// Four threads each add 3 twenty thousand times; any lost update would leave the total under
// 240,000.
TEST(SpeedTestTransferAccumulatorTest, NoAdditionIsLostAcrossThreads) {
    testing::FakeClock clock;
    SpeedTestTransferAccumulator accumulator(clock);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&accumulator] {
            for (int i = 0; i < 20'000; ++i) {
                accumulator.add(3);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(accumulator.snapshot().total, 4 * 20'000 * 3);
}

}  // namespace
}  // namespace zembo

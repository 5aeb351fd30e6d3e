// The live rate's figure and its unit are one reading: while the rate
// crosses a unit boundary, no frame on screen may pair the digits of one
// rate with the unit of the other ("937 Gbps").
#include "render_probe.h"
#include "ui/kit/motion.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/theme.h"
#include "ui/speedtest/speed_gauge.h"
#include "ui/speedtest/speed_test_running_dial.h"
#include "ui/speedtest/speed_test_start_view_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace zembo {
namespace {

// Which of two pictures a band of rows of a frame looks like: 0 or 1, or
// nothing while it is about as near to both (mid-way through a change).
std::optional<int> nearerOf(const QImage& frame, const QImage& first, const QImage& second, int top, int bottom) {
    const auto distance = [&](const QImage& other) {
        long sum = 0;
        for (int y = std::max(0, top); y <= std::min(bottom, frame.height() - 1); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb a = frame.pixel(x, y);
                const QRgb b = other.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        }
        return static_cast<double>(sum);
    };
    const double toFirst = distance(first);
    const double toSecond = distance(second);
    if (toFirst < 0.5 * toSecond) return 0;
    if (toSecond < 0.5 * toFirst) return 1;
    return std::nullopt;
}

TEST(SpeedHeadlineTest, FigureAndUnitChangeTogetherAcrossAUnitBoundary) {
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget* parent)> make;  // showing 937 Mbps at rest
        std::function<void(QWidget*, double)> feed;
    };
    const Case cases[] = {
        {"speed gauge",
         [](QWidget* parent) {
             // A scale below every rate keeps the ring full: only the figures change.
             auto* gauge = new SpeedGauge(937, 1.5, 937, 1.5, 34, speed_gauge::kActiveTickColor, parent);
             gauge->resize(338, static_cast<int>(speed_gauge::kWidgetHeight));
             return gauge;
         },
         [](QWidget* w, double mbps) { static_cast<SpeedGauge*>(w)->setSpeed(mbps); }},
        {"speed-test dial",
         [](QWidget* parent) {
             auto* dial = new SpeedTestRunningDial(34, parent);
             dial->resize(338, static_cast<int>(speed_test_start::kFaceHeight));
             dial->setDisplayedSpeed(937);
             return dial;
         },
         [](QWidget* w, double mbps) {
             // As the session moves it on each progress report.
             static_cast<SpeedTestRunningDial*>(w)->setDisplayedSpeed(mbps, Timing::easeOut(0.22));
         }},
    };
    const testing::MotionScope motion(true);
    for (const Case& c : cases) {
        testing::CardWindow card(theme::color(ThemeColor::panelCardBackground));
        QWidget* view = c.make(&card);
        card.showAround(*view);
        testing::holdAnimationsAt(card, 5000);
        const RollingNumberText* figure = view->findChild<RollingNumberText*>();
        // The unit is the line under the figure.
        const int unitTop = figure->geometry().bottom() + 1;
        const int unitBottom = figure->geometry().bottom() + 30;
        for (const double rate : {1250.0, 987.0, 1310.0}) {
            const QImage before = testing::shownOnScreen(card);
            c.feed(view, rate);
            // Each frame: the digits that stand out (the roll's old or new
            // text), and what the unit's line shows.
            std::vector<std::pair<std::optional<int>, QImage>> frames;
            for (int msecs = 0; msecs <= 600; msecs += 12) {
                testing::holdAnimationsAt(card, msecs);
                const double shown = std::clamp(figure->progress(), 0.0, 1.0);
                const std::optional<int> digits = shown < 0.35   ? std::optional(0)
                                                  : shown > 0.65 ? std::optional(1)
                                                                 : std::nullopt;
                frames.emplace_back(figure->transition() ? digits : std::optional(1), testing::shownOnScreen(card));
            }
            testing::holdAnimationsAt(card, 5000);
            const QImage after = testing::shownOnScreen(card);
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const auto& [digits, frame] = frames[i];
                const auto unit = nearerOf(frame, before, after, unitTop, unitBottom);
                if (digits && unit) {
                    EXPECT_EQ(*digits, *unit) << c.name << " moving to " << rate << " Mbps, frame at " << i * 12
                                              << " ms: the digits show the " << (*digits ? "new" : "old")
                                              << " rate, the unit the " << (*unit ? "new" : "old");
                }
            }
        }
    }
}

}  // namespace
}  // namespace zembo

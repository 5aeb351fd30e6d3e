#include "ui/provider/provider_tooltip_window_model.h"

#include "manual_scheduler.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::ManualScheduler;
using WindowState = ProviderTooltipWindowBridgeModel::WindowState;

// What the bridge did to its windows, in order.
struct PanelLog {
    int made = 0;
    std::vector<std::string> calls;
    QRectF frame;
    QString details;
};

class LoggingPanel final : public ProviderTooltipPanel {
public:
    explicit LoggingPanel(PanelLog& log) : log_(log) {}
    void setDetails(const ProviderDetails& details) override {
        log_.details = details.displayName;
        log_.calls.push_back("details");
    }
    void showAt(const QRectF& frame) override {
        log_.frame = frame;
        log_.calls.push_back("show");
    }
    void hide() override { log_.calls.push_back("hide"); }

private:
    PanelLog& log_;
};

class TooltipWindowBridgeTest : public ::testing::Test {
protected:
    std::unique_ptr<ProviderTooltipWindowBridgeModel> makeBridge() {
        return std::make_unique<ProviderTooltipWindowBridgeModel>(
            scheduler,
            [this] {
                ++log.made;
                return std::make_unique<LoggingPanel>(log);
            },
            [this] { return anchor; });
    }

    ManualScheduler scheduler;
    PanelLog log;
    std::optional<QPointF> anchor = QPointF(600, 40);
    ProviderDetails details = ProviderDetails::lookupPending("Acme Wi-Fi");
};

TEST(TooltipWindowFrameTest, LeftOfAndBelowTheAnchorWithoutClamping) {
    struct Case {
        QPointF anchor;
        QRectF frame;
    };
    const Case cases[] = {
        {{600, 40}, {332, 48, 264, 252}},
        // Near the left edge of the screen: the window runs past it.
        {{100, 40}, {-168, 48, 264, 252}},
        // Near the bottom: nothing moves it up.
        {{900, 1000}, {632, 1008, 264, 252}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProviderTooltipWindowBridgeModel::frameFor(c.anchor), c.frame);
    }
}

TEST_F(TooltipWindowBridgeTest, ActsOneTurnLaterAndReusesOneWindow) {
    auto bridge = makeBridge();
    bridge->update(details);
    EXPECT_EQ(bridge->state(), WindowState::none);
    EXPECT_EQ(log.made, 0);

    // The anchor moved before the block ran: the block reads it then.
    anchor = QPointF(500, 60);
    scheduler.runPosted();
    EXPECT_EQ(bridge->state(), WindowState::shown);
    EXPECT_EQ(log.frame, QRectF(232, 68, 264, 252));
    EXPECT_EQ(log.details, "Acme Wi-Fi");

    // New details while open: same window, fresh content, current position.
    details.displayName = "Telekom";
    anchor = QPointF(520, 60);
    bridge->update(details);
    scheduler.runPosted();
    EXPECT_EQ(log.details, "Telekom");
    EXPECT_EQ(log.frame.x(), 252);

    bridge->update(std::nullopt);
    scheduler.runPosted();
    EXPECT_EQ(bridge->state(), WindowState::hidden);
    bridge->update(details);
    scheduler.runPosted();
    EXPECT_EQ(bridge->state(), WindowState::shown);
    EXPECT_EQ(log.made, 1);
    EXPECT_THAT(log.calls, ::testing::ElementsAre("details", "show", "details", "show", "hide", "details", "show"));
}

TEST_F(TooltipWindowBridgeTest, TheLastUpdateWins) {
    auto bridge = makeBridge();
    bridge->update(details);
    bridge->update(std::nullopt);
    scheduler.runPosted();
    // The first block made and showed the window; the second hid it.
    EXPECT_EQ(bridge->state(), WindowState::hidden);
    EXPECT_EQ(log.calls.back(), "hide");
}

TEST_F(TooltipWindowBridgeTest, HidesWithoutAWindowAndWhenDismantled) {
    auto bridge = makeBridge();
    // No window yet and no anchor window: nothing is made.
    anchor.reset();
    bridge->update(details);
    scheduler.runPosted();
    EXPECT_EQ(bridge->state(), WindowState::none);
    EXPECT_EQ(log.made, 0);

    anchor = QPointF(600, 40);
    bridge->update(details);
    scheduler.runPosted();
    ASSERT_EQ(bridge->state(), WindowState::shown);

    // The pill's window has just gone when the block runs.
    bridge->update(details);
    anchor.reset();
    scheduler.runPosted();
    EXPECT_EQ(bridge->state(), WindowState::hidden);

    anchor = QPointF(600, 40);
    bridge->update(details);
    scheduler.runPosted();
    bridge->dismantle();
    EXPECT_EQ(bridge->state(), WindowState::hidden);
    EXPECT_EQ(log.calls.back(), "hide");
}

TEST_F(TooltipWindowBridgeTest, ABlockOutlivingItsBridgeDoesNothing) {
    auto bridge = makeBridge();
    bridge->update(details);
    bridge.reset();
    scheduler.runPosted();
    EXPECT_EQ(log.made, 0);
}

}  // namespace
}  // namespace zembo

/*
 * Drives the tray panel's real widgets and checks what they show and how they answer input, with
 * clock, scheduler, analytics, telemetry store, provider logos and desktop faked. PanelWindow
 * builds a TrayPanel over a TrayPanelController and opens it in the order the window does. After
 * each step it runs the scheduler's posted tasks, because page switches and opening work are
 * posted rather than run at once. Telemetry arrives through the fake store's publish. The tests
 * then read pages, overlays and gear menus through the panel's accessors, render frames with
 * animations held at fixed times, or render named gallery states.
 */
#include "fake_clock.h"
#include "fake_telemetry_store.h"
#include "no_provider_logos.h"
#include "manual_scheduler.h"
#include "recording_product_analytics.h"
#include "qt_printers.h"
#include "motion_probe.h"
#include "render_probe.h"
#include "x11_wheel_events.h"

#include "desktop/desktop_integration.h"
#include "gallery_registry.h"
#include "ui/breakdown/breakdown_panel.h"
#include "ui/controls/gear_menu.h"
#include "ui/controls/period_selector.h"
#include "ui/controls/stat_tile.h"
#include "ui/controls/zembo_empty_state.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/marquee_text.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/scale_fade.h"
#include "ui/kit/scroll_gesture_monitor.h"
#include "ui/kit/theme.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "ui/panel/tray_panel.h"
#include "ui/panel/network_header.h"
#include "ui/panel/panel_view_switcher_dots.h"
#include "ui/panel/speed_panel.h"
#include "ui/panel/usage_page.h"
#include "ui/provider/carrier_pill.h"
#include "ui/provider/provider_logo_badge.h"
#include "ui/charts/history_header.h"
#include "ui/charts/usage_history_card.h"
#include "ui/charts/usage_history_card_model.h"
#include "ui/overlays/zembo_support_prompt_overlay.h"
#include "ui/overlays/zembo_tutorial_overlay.h"
#include "ui/share/usage_share_action.h"
#include "ui/share/usage_share_button.h"
#include "ui/speedtest/realtime_speed_mode_switcher.h"
#include "ui/speedtest/speed_gauge.h"
#include "ui/speedtest/speed_test_result_metric_card.h"
#include "ui/speedtest/speed_test_result_view.h"
#include "ui/speedtest/speed_test_start_card.h"
#include "ui/speedtest/speed_test_start_view.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace zembo {
namespace {

using testing::colorNear;
using testing::inkBounds;
using testing::pixelAt;

// Telemetry for a connected home network with a little session traffic: 0.35 GB used, split in the
// transfer pair as 300 MB and 50 MB, plus one sample for today so a history chart has something to
// draw. The caller picks the selected period.
ZemboTelemetry sessionWithTraffic(UsagePeriod period = UsagePeriod::session) {
    ZemboTelemetry t;
    t.selectedPeriod = period;
    t.currentNetwork.name = QStringLiteral("Home");
    t.currentNetwork.carrier = QStringLiteral("Example Fiber");
    t.sessionUsedGB = 0.35;
    t.sessionUsageTrendValues = {0.1, 0.35};
    // The usage page's two tiles read this pair in order, which is why the usage test expects "300
    // MB" and then "50 MB".
    t.usageTransferBytesByPeriod[UsagePeriod::session] = {300'000'000, 50'000'000};
    // Only today gets samples. The tests that select lastWeek with this telemetry expect its empty
    // state and a hidden share button.
    t.usageSamplesByPeriod[UsagePeriod::today] = {UsageSample{"8", 900'000'000, 100'000'000, {}, {}}};
    return t;
}

// The whole panel on screen, with the outside world faked.
struct PanelWindow {
    // The scheduler reads this clock, and the tests advance it to keep wheel events of separate
    // gestures apart.
    testing::FakeClock clock{Date(0), 1000.0};
    testing::ManualScheduler scheduler{&clock};
    testing::RecordingProductAnalytics analytics;
    UserDefaults defaults;
    testing::FakeTelemetryStore store;
    DesktopIntegration desktop;
    testing::NoProviderLogos logos;
    SystemRandom random;
    // Each telemetry handed to the share callback, with the widget it hung from kept at the same
    // index in shareAnchors.
    std::vector<ZemboTelemetry> shared;
    std::vector<QWidget*> shareAnchors;
    // Counts calls to the gear menu's terminate callback, that is, each triggered "Quit Zembo".
    int quits = 0;
    // Declared last so it is destroyed first, before the fakes that were passed into its
    // dependencies and services.
    std::unique_ptr<TrayPanel> root;

    // Defaults to the session telemetry on the usage page. It ends already opened, so every test
    // starts with the first page view recorded.
    explicit PanelWindow(ZemboTelemetry telemetry = sessionWithTraffic(), ZemboPanelView view = ZemboPanelView::usage)
        : store(std::move(telemetry)) {
        // Marks the tutorial as done, otherwise opening would bring up the tutorial overlay. The
        // tutorial test clears the flag again and reopens.
        defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        // No speed-test session. The provider view services are built over the same desktop,
        // analytics, scheduler and clock as the controller, so their posted work runs with
        // runPosted too.
        TrayPanel::Services services{
            .desktop = desktop,
            .speedTestSession = nullptr,
            .gearMenu = {},
            .shareUsage = {},
            .provider = ProviderViewServices::on(desktop, analytics, scheduler, clock, logos, random, {})};
        // Set after the designated initializers so the lambdas can capture this and record into
        // the window's own fields.
        services.gearMenu.terminate = [this] { ++quits; };
        // Records instead of sharing. The share test checks both the telemetry's selected period
        // and that the anchor is the share button itself.
        services.shareUsage = [this](const ZemboTelemetry& t, QWidget* anchor) {
            shared.push_back(t);
            shareAnchors.push_back(anchor);
        };
        root = std::make_unique<TrayPanel>(
            TrayPanelController::Dependencies{analytics, defaults, clock, scheduler, store, {}, {}, {}, {}, {}},
            std::move(services), view);
        // Opening here means analytics already holds one usageViewed when a test body begins.
        open();
    }
    TrayPanelController& controller() { return root->controller(); }
    // What the panel's window tells its content as it opens and closes.
    void open() {
        // The order matters: will-open before show, did-open after it, then the posted tasks. The
        // opening test shows that a bare show without these calls counts as no opening.
        root->panelWindowWillOpen();
        root->show();
        root->panelWindowDidOpen();
        scheduler.runPosted();
    }
    void close() {
        // Hides first, then tells the content. This reverses open, and after it the usage page no
        // longer counts as visible for analytics.
        root->hide();
        root->panelWindowDidClose();
    }
    // Runs the posted tasks after the selection so the page has rebuilt before the caller inspects
    // it.
    void selectPeriod(UsagePeriod period) {
        controller().selectUsagePeriod(period);
        scheduler.runPosted();
    }
    // A wheel event as the platform delivers it: to the window first.
    void wheel(QPointF at, QPoint pixelDelta) {
        // The angle delta is set to twice the pixel delta. ScrollUpdate marks the event as the
        // middle of a running gesture, and the final false says the deltas are not inverted.
        QWheelEvent event(at, root->mapToGlobal(at), pixelDelta, pixelDelta * 2, Qt::NoButton, Qt::NoModifier,
                          Qt::ScrollUpdate, false);
        // Sent to the QWindow rather than to a widget, so the event goes through Qt's own routing
        // to whichever child lies under the point, as a platform event would.
        QApplication::sendEvent(root->windowHandle(), &event);
    }
};

// The values a store publishes tick after tick while traffic flows.
ZemboTelemetry traffic(int tick, UsagePeriod period) {
    // Starts from the session telemetry and grows every figure linearly with tick, so each publish
    // changes speeds, totals, samples, provider and breakdown together.
    ZemboTelemetry t = sessionWithTraffic(period);
    // Decimal megabytes: mb(400) is 400,000,000 bytes, and mb(100 * 0) is zero.
    const auto mb = [](double megabytes) { return static_cast<std::uint64_t>(megabytes * 1e6); };
    // Download climbs 37.5 Mbps a tick, 40 then 77.5 then 115 for ticks 0 to 2, all under the
    // scale maximum of 150.
    t.downloadMbps = 40 + 37.5 * tick;
    t.uploadMbps = 5 + tick;
    t.estimatedMaxDownloadMbps = 150;
    // Rises from 0.35 at tick 0 to 1.15 at tick 2, so the usage total's unit changes across the
    // two published values.
    t.sessionUsedGB = 0.35 + 0.4 * tick;  // MB, then GB
    t.lastHourUsedGB = 0.5 + 0.1 * tick;
    t.usageTransferBytesByPeriod[UsagePeriod::hour] = {mb(400), mb(100 * tick)};
    t.todayUsedGB = 1.84 + 0.125 * tick;
    // At tick 1 the session pair is 410 MB and 65 MB. At tick 2 it is 520 MB and 80 MB.
    t.usageTransferBytesByPeriod[UsagePeriod::session] = {mb(300 + 110 * tick), mb(50 + 15 * tick)};
    // The second sample is zero at tick 0 and grows after it, while the first one grows too, so
    // the chart changes both its bars and its scale.
    t.usageSamplesByPeriod[UsagePeriod::today] = {UsageSample{"8", mb(900 + 100 * tick), mb(100), {}, {}},
                                                  UsageSample{"10", mb(200 * tick), mb(20 * tick), {}, {}}};
    // Provider details appear only from tick 2, so the header's pill changes during the second
    // value.
    if (tick >= 2) {
        // The provider lookup has answered.
        t.providerDetails.displayName = QStringLiteral("Fiber Co");
        t.providerDetails.publicIP = QStringLiteral("203.0.113.7");
    }
    // Home's share grows by 0.3 a tick while Office stays at 0.6, which reorders nothing but
    // rescales both bars.
    t.breakdownNetworksByPeriod[BreakdownPeriod::today] = {
        BreakdownNetwork{"Home", "wifi", 1.2 + 0.3 * tick, paletteBlue()},
        BreakdownNetwork{"Office", "wifi", 0.6, palettePurple()}};
    if (tick >= 2) {
        // A third network joins the day.
        t.breakdownNetworksByPeriod[BreakdownPeriod::today].push_back(
            BreakdownNetwork{"Kim", "personalhotspot", 0.2, paletteOrange()});
    }
    return t;
}

// Each page repaints only what a published value changed, frame by frame as
// its figures roll and its charts move; the window must show, every
// frame, what painting the whole page shows.
TEST(PanelPages, EveryFrameAfterANewValueIsOnScreenAsAFreshPaint) {
    // laterPeriod is the period the second published value selects. When it differs from period,
    // as on the usage totals row, the second value also changes which figures the page shows.
    struct Page {
        const char* name;
        ZemboPanelView view;
        UsagePeriod period;
        UsagePeriod laterPeriod;  // selected elsewhere by the second value
    };
    const Page pages[] = {
        {"usage totals", ZemboPanelView::usage, UsagePeriod::session, UsagePeriod::hour},
        {"usage chart", ZemboPanelView::usage, UsagePeriod::today, UsagePeriod::today},
        {"live dial", ZemboPanelView::speed, UsagePeriod::session, UsagePeriod::session},
        {"breakdown", ZemboPanelView::breakdown, UsagePeriod::session, UsagePeriod::session},
    };
    // Motion is held on for the whole loop, so the frames checked below are taken mid-animation
    // rather than after a jump.
    const testing::MotionScope motion(true);
    for (const Page& page : pages) {
        // The fakes are rebuilt for each page so no clock time, posted task or stored value
        // carries over from the previous page's run.
        testing::FakeClock clock{Date(0), 1000.0};
        testing::ManualScheduler scheduler{&clock};
        testing::RecordingProductAnalytics analytics;
        UserDefaults defaults;
        defaults.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        testing::FakeTelemetryStore store(traffic(0, page.period));
        DesktopIntegration desktop;
        testing::NoProviderLogos logos;
        SystemRandom random;
        // The card window is painted in the panel card colour. The panel is created with it as
        // parent, so Qt deletes the panel along with the card at the end of each iteration.
        testing::CardWindow card(theme::color(ThemeColor::panelCardBackground));
        auto* root = new TrayPanel(
            TrayPanelController::Dependencies{analytics, defaults, clock, scheduler, store, {}, {}, {}, {}, {}},
            TrayPanel::Services{
                .desktop = desktop,
                .speedTestSession = nullptr,
                .gearMenu = {},
                .shareUsage = {},
                .provider = ProviderViewServices::on(desktop, analytics, scheduler, clock, logos, random, {})},
            page.view, &card);
        card.showAround(*root);
        for (int tick = 1; tick <= 2; ++tick) {
            // The first value keeps the page's period. The second may change it, as a store does
            // when the choice is made elsewhere.
            store.publish(traffic(tick, tick == 1 ? page.period : page.laterPeriod));
            // 41 frames per value, every 25 ms from 0 to 1000, each held at that time and compared
            // with a full repaint of the card.
            for (int msecs = 0; msecs <= 1000; msecs += 25) {
                testing::holdAnimationsAt(card, msecs);
                EXPECT_TRUE(testing::showsAsPaintedAfresh(card))
                    << page.name << ", value " << tick << ", " << msecs << " ms after it";
            }
        }
    }
}

// A text is shaped when it or its font changes, not when the page paints:
// after a value's first frame, the frames of its rolls and the repaints
// that animations cause draw the texts from the glyphs already shaped, at
// either pixel density.
TEST(PanelPages, FramesAfterTheFirstShapeNoText) {
    // The same four pages as the frame test. Each is checked at pixel densities 1 and 2, since
    // glyphs are shaped per density.
    const struct {
        const char* name;
        ZemboPanelView view;
        UsagePeriod period;
    } pages[] = {
        {"usage totals", ZemboPanelView::usage, UsagePeriod::session},
        {"usage chart", ZemboPanelView::usage, UsagePeriod::today},
        {"live dial", ZemboPanelView::speed, UsagePeriod::session},
        {"breakdown", ZemboPanelView::breakdown, UsagePeriod::session},
    };
    const testing::MotionScope motion(true);
    for (const double scale : {1.0, 2.0}) {
        for (const auto& page : pages) {
            SCOPED_TRACE(std::string(page.name) + " at scale " + std::to_string(scale));
            // A fresh window for each page and scale, so no animation or shaped text is left over
            // from the previous run.
            PanelWindow w(traffic(0, page.period), page.view);
            w.store.publish(traffic(1, page.period));
            // The frame 25 ms after the new value may shape the changed texts. It is rendered
            // before the count is taken, so only the later frames must shape nothing.
            testing::holdAnimationsAt(*w.root, 25);
            snapshotWidget(*w.root, w.root->size(), scale);
            // Baseline count. Any shaping after this point would mean a repaint that reshaped a
            // text.
            const int shaped = fonts::shapings();
            // Twenty more frames, 50 ms apart, up to one second after the value.
            for (int msecs = 50; msecs <= 1000; msecs += 50) {
                testing::holdAnimationsAt(*w.root, msecs);
                snapshotWidget(*w.root, w.root->size(), scale);
            }
            EXPECT_EQ(fonts::shapings(), shaped);
        }
    }
}

TEST(PanelPages, EachPageIsItsOwnRoundedCardInBothSchemes) {
    struct Row {
        const char* state;
        QSize size;
    };
    // Gallery states with their expected image sizes. These are the same sizes the panel takes for
    // the usage and speed pages in the swipe test.
    const Row rows[] = {{"panel/usage-session-totals", {360, 358}}, {"panel/speed-realtime", {382, 369}}};
    for (const Row& row : rows) {
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const QImage image = gallery::render(QString::fromLatin1(row.state), scheme);
            SCOPED_TRACE(row.state);
            EXPECT_EQ(image.size(), row.size);
            // A point in the left padding, halfway down, must carry the card colour in either
            // scheme.
            EXPECT_TRUE(colorNear(pixelAt(image, {8, 180}), theme::color(ThemeColor::panelCardBackground, scheme)));
            // The top-left pixel is fully transparent because the card's rounded corner leaves it
            // clear.
            EXPECT_EQ(pixelAt(image, {1, 1}).alpha(), 0) << "the corner is rounded off";
        }
    }
    // Pins the dark scheme's card colour itself to the given RGB within a tolerance of 1.
    EXPECT_TRUE(colorNear(theme::color(ThemeColor::panelCardBackground, ColorScheme::dark),
                          QColor::fromRgbF(0.105f, 0.105f, 0.11f), 1));
}

// The Start button's glow fades into the card below the button: no row
// where it stops short, cut straight by the bottom of the view's frame.
TEST(PanelPages, TheStartButtonsGlowFadesOutBelowIt) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        const QImage image = gallery::render(QStringLiteral("panel/speed-session-idle"), scheme);
        // Thirty pixels left of centre, under the button but clear of its title and of the page
        // dots.
        const double x = image.width() / 2.0 - 30;  // under the button, clear of its title and the dots
        const QColor fill = pixelAt(image, {x, 300});
        // Walks down from row 300 while pixels stay within 8 of the colour found there, which
        // stops at the button's bottom edge.
        double y = 300;
        while (y < image.height() && colorNear(pixelAt(image, {x, y}), fill, 8)) ++y;
        // The walk must stop at least 40 rows above the image's end. Otherwise the button was
        // never left and the fade check has no room.
        ASSERT_LT(y, image.height() - 40) << "the button's bottom";
        // From two rows below the edge to 25 rows above the bottom, each row may differ from the
        // next by at most 4. A gradual fade passes; a hard cut by the view's frame fails.
        for (y += 2; y < image.height() - 25; ++y) {
            EXPECT_TRUE(colorNear(pixelAt(image, {x, y + 1}), pixelAt(image, {x, y}), 4)) << "row " << y;
        }
        // Where the walk ends the glow is gone, and the pixel matches the card colour within 8.
        EXPECT_TRUE(colorNear(pixelAt(image, {x, y}), theme::color(ThemeColor::panelCardBackground, scheme), 8));
    }
}

TEST(UsagePageWidget, FiguresFollowThePeriodAndTheEmptyStateLeadsToToday) {
    PanelWindow w;
    UsagePage* page = w.root->usagePage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->figures(), UsageFigures::totals);
    // "350" is 0.35 GB shown in megabytes. The unit goes to the separate unit line, "MB Session".
    EXPECT_EQ(page->total()->text(), "350");
    EXPECT_EQ(page->tiles()[0]->value(), "300 MB");
    EXPECT_EQ(page->tiles()[1]->value(), "50 MB");
    EXPECT_EQ(page->totals().unitLine, "MB Session");

    // The unit line stands on the big figure's baseline: the bottoms of their digits and letters meet.
    const QImage image = snapshotWidget(*page);
    const QColor card = theme::color(ThemeColor::panelCardBackground);
    // Ink bounds are the pixels inside each rectangle that differ from the card colour, so they
    // measure the drawn glyphs rather than the widget boxes.
    const QRectF figure = inkBounds(image, card, page->total()->geometry());
    const QRectF unit = inkBounds(image, card, page->unitLineRect());
    ASSERT_FALSE(figure.isEmpty());
    ASSERT_FALSE(unit.isEmpty());
    // Bottoms within 1.5 px means the two texts share a baseline. The unit must also start right
    // of the figure's ink.
    EXPECT_NEAR(unit.bottom(), figure.bottom(), 1.5);
    EXPECT_GT(unit.left(), figure.right());

    // A day period turns the totals into a history chart, and the big-figure widget is gone rather
    // than hidden.
    w.selectPeriod(UsagePeriod::today);
    EXPECT_EQ(page->figures(), UsageFigures::historyChart);
    EXPECT_EQ(page->total(), nullptr);
    ASSERT_NE(page->historyCard(), nullptr);

    // lastWeek has no samples in this telemetry, so the page shows the empty state.
    w.selectPeriod(UsagePeriod::lastWeek);
    ASSERT_NE(page->emptyState(), nullptr);
    // findChild returns the first button under the empty state. The check below expects it to
    // select today.
    auto* showToday = page->emptyState()->findChild<QAbstractButton*>();
    ASSERT_NE(showToday, nullptr);
    QTest::mouseClick(showToday, Qt::LeftButton);
    EXPECT_EQ(w.controller().telemetry().selectedPeriod, UsagePeriod::today);
    EXPECT_EQ(page->figures(), UsageFigures::historyChart);
}

// With the units in MB, a heavy day's figure ("26738 MB") leaves its caption
// and unit under the share button that floats over the page, unless they
// keep clear of it: every period's figure, unit and caption stand left of
// the button and still read whole, in the program's face at the page's size.
TEST(UsagePageWidget, FiguresAndCaptionsKeepClearOfTheShareButton) {
    // The layout check depends on the program's own font metrics, so it requires that font rather
    // than measuring a fallback.
    ASSERT_TRUE(fonts::interInstalled());
    for (const UsagePeriod period : kAllUsagePeriods) {
        SCOPED_TRACE(rawValue(period).toStdString());
        ZemboTelemetry t = sessionWithTraffic(period);
        // 26738 MB is five digits in megabytes, wide enough to push the caption and unit toward
        // the share button.
        const std::uint64_t bytes = 26'738'000'000;
        // The chained assignment gives every total the same value, so whichever field a period
        // reads yields 26738 MB.
        t.sessionUsedGB = t.lastThirtyMinutesUsedGB = t.lastHourUsedGB = t.todayUsedGB = 26.738;
        t.usageSamplesByPeriod[period] = {UsageSample{"8", bytes, 0, {}, {}}};
        PanelWindow w(t);
        // Units switch to megabytes after construction. The same telemetry is then published again
        // and the posted tasks run, so the page lays out with the new unit.
        w.defaults.setString(keys::settings::usageUnits, QStringLiteral("megabytes"));
        w.store.publish(t);
        w.scheduler.runPosted();
        UsagePage* page = w.root->usagePage();
        ASSERT_FALSE(page->shareButton()->isHidden());
        const QRect button = page->shareButton()->geometry();
        // Chart periods keep amount, unit and caption in the history card's header. Its rectangles
        // are in card coordinates and are moved by the card's offset before being compared with
        // the button.
        if (UsageHistoryCard* card = page->historyCard()) {
            const HistoryHeader& header = card->headerView();
            const QPoint offset = card->geometry().topLeft();
            EXPECT_FALSE(header.textArea().translated(offset).intersects(button));
            EXPECT_FALSE(header.amountText()->geometry().translated(offset).intersects(button));
            EXPECT_EQ(header.amountText()->fit().text, "26738");
            EXPECT_EQ(header.unitFit().text, "MB");
            EXPECT_EQ(header.captionFit().text, usageHistoryHeader(period));
        } else {
            ASSERT_NE(page->total(), nullptr);
            // For totals periods, the unit line ends at or before the button's left edge, and the
            // big figure does not overlap it.
            EXPECT_LE(page->unitLineRect().right(), button.left());
            EXPECT_FALSE(page->total()->geometry().intersects(button));
            EXPECT_EQ(page->total()->fit().text, "26738");
            const QFont unitFont = fonts::font(UsagePage::kUnitFontSize, FontWeight::bold);
            // Fitting the unit line in its own rectangle, at its own font and with 0.62 as the
            // last argument, must return the line unchanged. Any shortened result would differ.
            EXPECT_EQ(fonts::fitText(page->totals().unitLine, unitFont, page->unitLineRect().width(), 0.62).text,
                      page->totals().unitLine);
        }
    }
}

TEST(SpeedPanelWidget, RealtimeControlsStepAsideForTheSpeedTest) {
    PanelWindow w(sessionWithTraffic(), ZemboPanelView::speed);
    SpeedPanel* page = w.root->speedPanel();
    ASSERT_NE(page, nullptr);
    // 382 by 369 is the speed page's size. It stays the same when the speed test replaces the
    // dial.
    EXPECT_EQ(w.root->size(), QSize(382, 369));
    EXPECT_TRUE(page->modeSwitcher()->isVisible());
    EXPECT_TRUE(page->periodSelector()->isVisible());
    ASSERT_NE(page->verticalSwipeMonitor(), nullptr);
    // The dial's content area is 190 high. Without the period row, the speed test's area becomes
    // 236.
    EXPECT_EQ(page->contentArea().height(), 190);

    QTest::mouseClick(page->modeSwitcher()->buttonFor(RealtimeSpeedMode::speedTest), Qt::LeftButton);
    EXPECT_EQ(page->content(), SpeedContent::speedTest);
    EXPECT_FALSE(page->periodSelector()->isVisible());
    EXPECT_FALSE(page->gearMenu()->isVisible());
    EXPECT_EQ(page->contentArea().height(), 236);
    EXPECT_EQ(page->size(), QSize(382, 369));

    // A day period has no realtime dial: the mode switcher and the swipe monitor go, the empty
    // state shows, and the period row returns.
    w.controller().speedPage()->setSelectedPeriod(SpeedPeriod::today);
    EXPECT_FALSE(page->modeSwitcher()->isVisible());
    EXPECT_EQ(page->verticalSwipeMonitor(), nullptr);
    EXPECT_EQ(page->content(), SpeedContent::emptyState);
    EXPECT_TRUE(page->periodSelector()->isVisible());

    w.controller().speedPage()->setSelectedPeriod(SpeedPeriod::session);
    // Back on session, a tutorial step over the dial brings the gauge back but keeps the vertical
    // swipe monitor away.
    w.controller().setTutorialStep(ZemboTutorialStep::speedDial);  // the tutorial holds the dial and the swipe
    page = w.root->speedPanel();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->content(), SpeedContent::gauge);
    EXPECT_EQ(page->verticalSwipeMonitor(), nullptr);
}

TEST(SpeedPanelWidget, AModeChangeMovesTheRowAndTheHeightAndSwapsTheViews) {
    PanelWindow w(sessionWithTraffic(), ZemboPanelView::speed);
    SpeedPanel* page = w.root->speedPanel();
    ASSERT_NE(page, nullptr);
    // The period row's place beside the dial, used to check that it returns to exactly the same
    // geometry after the round trip.
    const QRect rowPlace = page->periodSelector()->geometry();
    testing::MotionOn motion;

    w.controller().speedPage()->selectRealtimeMode(RealtimeSpeedMode::speedTest);
    // The change starts from the dial's page; the speed test arrives small and clear.
    EXPECT_EQ(page->contentArea().height(), 190);
    EXPECT_TRUE(page->periodSelector()->isVisible());
    auto* arriving = qobject_cast<ScaleFadeEffect*>(page->contentView()->graphicsEffect());
    ASSERT_NE(arriving, nullptr);
    EXPECT_EQ(arriving->progress(), 0.0);
    // finishAnimations returns how many animations it ran, so more than zero shows the change was
    // animated. After it, the height has grown and the effect is removed.
    EXPECT_GT(testing::finishAnimations(*w.root), 0);
    EXPECT_EQ(page->contentArea().height(), 236);
    EXPECT_FALSE(page->periodSelector()->isVisible());
    EXPECT_FALSE(page->gearMenu()->isVisible());
    EXPECT_EQ(page->contentView()->graphicsEffect(), nullptr);

    w.controller().speedPage()->selectRealtimeMode(RealtimeSpeedMode::realtime);
    // Back to realtime, the height starts from the test's 236 and shrinks only once the animations
    // finish.
    EXPECT_EQ(page->contentArea().height(), 236);
    EXPECT_NE(qobject_cast<ScaleFadeEffect*>(page->contentView()->graphicsEffect()), nullptr);
    EXPECT_GT(testing::finishAnimations(*w.root), 0);
    EXPECT_EQ(page->contentArea().height(), 190);
    EXPECT_TRUE(page->periodSelector()->isVisible());
    EXPECT_EQ(page->periodSelector()->geometry(), rowPlace);
    // No effect is left on the period row or on the content once the return has settled.
    EXPECT_EQ(page->periodSelector()->graphicsEffect(), nullptr);
    EXPECT_EQ(page->contentView()->graphicsEffect(), nullptr);

    // Other content changes are not the mode's: they happen at once.
    w.controller().speedPage()->setSelectedPeriod(SpeedPeriod::today);
    EXPECT_EQ(page->contentView()->graphicsEffect(), nullptr);
}

// A finished test on the page at its real size (the gallery's state): the
// result shows all three cards, and every point of its buttons reaches the
// button, none the mode switcher laid over the page.
TEST(SpeedPanelWidget, AFinishedTestFitsThePageAndItsButtonsAreClearOfTheSwitcher) {
    // The gallery state builds the panel in the finished-result state at its real size, the same
    // panel a screenshot would show.
    const gallery::State* state = gallery::registry().find(QStringLiteral("panel/speed-session-result"));
    ASSERT_NE(state, nullptr);
    // The made widget is owned here. It is cast to TrayPanel because this state's factory builds
    // one.
    const std::unique_ptr<QWidget> made = state->make();
    auto& root = static_cast<TrayPanel&>(*made);
    root.show();
    EXPECT_EQ(root.size(), state->size);
    SpeedPanel* page = root.speedPanel();
    ASSERT_NE(page, nullptr);
    auto* speedTest = qobject_cast<SpeedTestStartView*>(page->contentView());
    ASSERT_NE(speedTest, nullptr);
    SpeedTestResultView* result = speedTest->resultView();
    ASSERT_TRUE(result->isVisible());
    const QRect area = page->contentArea();
    // 338 by 236 is the speed test's content area at this size.
    EXPECT_EQ(area.size(), QSize(338, 236));

    // Maps a widget's rectangle into root coordinates so rectangles from different parents can be
    // compared.
    auto onRoot = [&](QWidget* widget) { return QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size()); };
    for (QWidget* card : {static_cast<QWidget*>(result->downloadCard()), static_cast<QWidget*>(result->uploadCard()),
                          static_cast<QWidget*>(result->latencyCard())}) {
        // Each result card lies inside the page and inside the content area, so none is cut off.
        EXPECT_TRUE(onRoot(page).contains(onRoot(card)));
        EXPECT_TRUE(QRect(page->mapTo(&root, area.topLeft()), area.size()).contains(onRoot(card)));
    }
    for (QWidget* button :
         {static_cast<QWidget*>(result->runAgainButton()), static_cast<QWidget*>(result->shareButton())}) {
        const QRect r = onRoot(button);
        // Corners and centre of each button. childAt must hit the button or one of its children at
        // each point, so no part of the mode switcher lies over it.
        for (const QPoint point : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()}) {
            QWidget* hit = root.childAt(point);
            EXPECT_TRUE(hit == button || button->isAncestorOf(hit)) << point.x() << "," << point.y();
        }
    }
    // A click on the upper edge of the share button, as the desktop delivers
    // it: it shares, and the page stays on the test.
    QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, onRoot(result->shareButton()).topLeft() + QPoint(19, 2));
    EXPECT_TRUE(result->shareTriggered());
    // Sharing must not switch the page back to realtime.
    EXPECT_EQ(root.controller().speedPage()->realtimeMode(), RealtimeSpeedMode::speedTest);
}

// The titles of a gear menu as it would open now, dividers left out.
std::vector<QString> menuTitles(GearMenuButton* gear) {
    // The menu is built fresh on each call, so it reflects the page's current state. The
    // unique_ptr deletes it on return.
    std::vector<QString> titles;
    const std::unique_ptr<QMenu> menu = gear->makeMenu();
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) titles.push_back(action->text());
    }
    return titles;
}

// First action with the exact title, or null when none matches.
QAction* menuItem(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title) return action;
    }
    return nullptr;
}

bool hasTitle(const std::vector<QString>& titles, const QString& title) {
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

TEST(PanelGearMenus, ChartFormOnlyWhereAHistoryChartShowsAndTheUsageFormOutlivesThePage) {
    PanelWindow w;
    UsagePage* usage = w.root->usagePage();
    ASSERT_NE(usage, nullptr);
    struct Case {
        UsagePeriod period;
        bool offersChartForm;
    };
    // Session and hour show totals while today and custom show a chart, so only the latter two
    // offer the chart-form entry.
    for (const Case& c : {Case{UsagePeriod::session, false}, Case{UsagePeriod::hour, false},
                          Case{UsagePeriod::today, true}, Case{UsagePeriod::custom, true}}) {
        w.selectPeriod(c.period);
        EXPECT_EQ(hasTitle(menuTitles(usage->gearMenu()), "Show line chart"), c.offersChartForm)
            << rawValue(c.period).toStdString();
    }

    // Triggering the entry on a built menu sets the usage chart to line. After that the menu
    // offers the bar form instead.
    std::unique_ptr<QMenu> menu = usage->gearMenu()->makeMenu();
    menuItem(*menu, "Show line chart")->trigger();
    EXPECT_EQ(w.controller().usageChartStyle(), SpeedChartStyle::line);
    EXPECT_TRUE(hasTitle(menuTitles(usage->gearMenu()), "Show bar chart"));

    // The speed page offers its own form for every period, Realtime included.
    menu = usage->gearMenu()->makeMenu();
    // The usage menu's "Speed" entry switches pages. The switch is posted, hence runPosted before
    // looking for the speed page.
    menuItem(*menu, "Speed")->trigger();
    w.scheduler.runPosted();
    SpeedPanel* speed = w.root->speedPanel();
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(hasTitle(menuTitles(speed->gearMenu()), "Show line chart"));
    menu = speed->gearMenu()->makeMenu();
    menuItem(*menu, "Show line chart")->trigger();
    // The speed page keeps its own chart style, and the usage chart's line form is still set after
    // the page switch.
    EXPECT_EQ(w.controller().speedPage()->chartStyle(), SpeedChartStyle::line);
    EXPECT_EQ(w.controller().usageChartStyle(), SpeedChartStyle::line);

    // The program's own entries come through; support stays out without its page.
    menu = speed->gearMenu()->makeMenu();
    menuItem(*menu, "Quit Zembo")->trigger();
    EXPECT_EQ(w.quits, 1);
    // No support entry, because this window's controller was given no support-page callback.
    EXPECT_FALSE(hasTitle(menuTitles(speed->gearMenu()), "Support Zembo"));
    menu = speed->gearMenu()->makeMenu();
    menuItem(*menu, "Usage")->trigger();
    w.scheduler.runPosted();
    ASSERT_NE(w.root->usagePage(), nullptr);
    w.selectPeriod(UsagePeriod::today);
    ASSERT_NE(w.root->usagePage()->historyCard(), nullptr);
    // Back on usage with today selected, the history card is built again and still draws lines.
    EXPECT_EQ(w.root->usagePage()->historyCard()->style(), SpeedChartStyle::line);
}

TEST(UsagePageWidget, ShareButtonShowsWithUsageAndSharesTheSelectedPeriod) {
    // Starts on lastWeek, which has no usage here, so the share button starts hidden.
    ZemboTelemetry empty = sessionWithTraffic(UsagePeriod::lastWeek);
    PanelWindow w(empty);
    UsageShareButton* button = w.root->usagePage()->shareButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isHidden());

    w.selectPeriod(UsagePeriod::session);
    ASSERT_FALSE(button->isHidden());
    // The shown button lies within the page's top and right edges.
    EXPECT_GE(button->geometry().top(), 0);
    EXPECT_LE(button->geometry().right(), w.root->usagePage()->width());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(w.shared.size(), 1u);
    EXPECT_EQ(w.shared[0].selectedPeriod, UsagePeriod::session);
    EXPECT_EQ(w.shareAnchors, std::vector<QWidget*>{button});  // the menu hangs from the button
    // Besides calling the share callback, the share action records that it was triggered.
    EXPECT_TRUE(w.root->usageShareAction()->usageShareTriggered());
}

TEST(SpeedPanelWidget, RealtimeShowsTheLiveDialAndTheSpeedTestItsStartFace) {
    ZemboTelemetry telemetry = sessionWithTraffic();
    telemetry.downloadMbps = 42;
    telemetry.estimatedMaxDownloadMbps = 100;
    PanelWindow w(telemetry, ZemboPanelView::speed);
    SpeedPanel* page = w.root->speedPanel();
    auto* gauge = qobject_cast<SpeedGauge*>(page->contentView());
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->speed(), 42);
    EXPECT_EQ(gauge->scaleMaxSpeed(), 100);
    // The ring reaches above the content area; the figures stay inside the page.
    EXPECT_EQ(gauge->geometry(), SpeedGauge::geometryForFrame(page->contentArea()));

    telemetry.downloadMbps = 64;
    telemetry.estimatedMaxDownloadMbps = 150;
    w.store.publish(telemetry);
    // Same pointer after the publish: the gauge is updated in place, not rebuilt.
    EXPECT_EQ(qobject_cast<SpeedGauge*>(page->contentView()), gauge) << "a new value moves the same dial";
    EXPECT_EQ(gauge->speed(), 64);
    EXPECT_EQ(gauge->scaleMaxSpeed(), 150);

    w.controller().speedPage()->selectRealtimeMode(RealtimeSpeedMode::speedTest);
    EXPECT_NE(qobject_cast<SpeedTestStartCard*>(page->contentView()), nullptr);
}

TEST(PanelRoot, SwipesStepThroughThePagesAndThePanelTakesEachPagesSize) {
    PanelWindow w;
    std::vector<ZemboPanelView> announced;
    QObject::connect(w.root.get(), &TrayPanel::panelViewChanged,
                     [&](ZemboPanelView view) { announced.push_back(view); });

    // A 30 px leftward sideways scroll in the page turns from usage to speed. The panel takes the
    // speed page's size and the dots follow.
    w.wheel({180, 100}, {-30, 0});
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::speed);
    EXPECT_EQ(w.root->size(), QSize(382, 369));
    EXPECT_EQ(w.root->dots()->selection(), ZemboPanelView::speed);

    // A second event of the same gesture, with no time passed, turns no further: one gesture turns
    // one page.
    w.wheel({180, 100}, {-30, 0});  // the same gesture's next event
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::speed);

    // Half a second later a new gesture may turn. This one lands 40 px above the speed page's
    // bottom, over the period chips, which take the scroll instead.
    w.clock.advance(0.5);
    w.wheel({180, 369 - 40}, {-30, 0});  // over the period chips: theirs
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::speed);
    // A rightward scroll turns back to usage, which brings back 360 by 358.
    w.wheel({180, 100}, {30, 0});
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::usage);
    EXPECT_EQ(w.root->size(), QSize(360, 358));
    // panelViewChanged fired once per turn, in order, and not for the blocked events.
    EXPECT_EQ(announced, (std::vector<ZemboPanelView>{ZemboPanelView::speed, ZemboPanelView::usage}));

    // While the support prompt shows, the swipe monitor is removed. It comes back when the prompt
    // goes.
    w.controller().setSupportPromptPresented(true);
    EXPECT_EQ(w.root->swipeMonitor(), nullptr);
    w.controller().setSupportPromptPresented(false);
    EXPECT_NE(w.root->swipeMonitor(), nullptr);
}

// Under X11 a laptop's touchpad gives the panel no pixel delta, only an
// angle delta of its travel; a mouse gives a notch of 120 (sideways from its
// tilt wheel). A brisk two-finger swipe turns the page; tilt notches do not.
TEST(PanelRoot, UnderX11ATouchpadSwipeTurnsThePageAndATiltNotchDoesNot) {
    PanelWindow w;
    // Three tilt notches of 120, half a second apart so each could start its own gesture, leave
    // the page on usage.
    for (int notch = 0; notch < 3; ++notch) {
        testing::sendX11Wheel(*w.root, {180, 100}, testing::x11Mouse(), QPoint(-120, 0));
        w.clock.advance(0.5);
    }
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::usage);

    // Four touchpad events whose travels total -58 turn the page to speed.
    for (const double travel : {-10.0, -16.0, -20.0, -12.0}) {
        testing::sendX11Wheel(*w.root, {180, 100}, testing::x11Touchpad(), testing::x11TouchpadAngleDelta({travel, 1}));
    }
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::speed);
    w.clock.advance(0.5);
    // After a pause, two rightward events totalling 32 turn back to usage.
    for (const double travel : {14.0, 18.0}) {
        testing::sendX11Wheel(*w.root, {180, 100}, testing::x11Touchpad(), testing::x11TouchpadAngleDelta({travel, 0}));
    }
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::usage);
}

// Without a compositor a translucent window shows black wherever it leaves
// the window clear, and darkens wherever it is partly clear. Every page is
// the same card with nothing drawn in its padding: in every frame of a
// switch, the top row, the leading column and the bottom row of the cards
// (the leaving page's and the arriving page's, which the panel holds both,
// at its corner without a window) show the card colour itself, whichever
// way the pages slide and whatever their sizes.
TEST(PanelRoot, EveryFrameOfAPageSwitchShowsTheCardWhereThePagesDrawIt) {
    const testing::MotionScope motion(true);
    // A route through all three pages, forward and back, so the slides cover both directions and
    // each pair of page sizes.
    const std::pair<const char*, ZemboPanelView> route[] = {{"to speed", ZemboPanelView::speed},
                                                            {"on to breakdown", ZemboPanelView::breakdown},
                                                            {"round to usage", ZemboPanelView::usage},
                                                            {"to speed again", ZemboPanelView::speed},
                                                            {"back to usage", ZemboPanelView::usage}};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const testing::SchemeScope schemeScope(scheme);
        const QColor card = theme::color(ThemeColor::panelCardBackground, scheme);
        // A new window for each scheme, starting on usage.
        PanelWindow w;
        for (const auto& [name, view] : route) {
            const QSize leaving = w.root->size();
            w.controller().switchPanel(view);
            w.scheduler.runPosted();
            // The arriving page's size is taken from whichever page accessor answers first, in the
            // order usage, speed, breakdown.
            QWidget* shown = w.root->usagePage()    ? static_cast<QWidget*>(w.root->usagePage())
                             : w.root->speedPanel() ? static_cast<QWidget*>(w.root->speedPanel())
                                                    : static_cast<QWidget*>(w.root->breakdownPanel());
            ASSERT_NE(shown, nullptr);
            const QSize arriving = shown->size();
            // Frames every 40 ms from 0 to 360. At 360 the slide has ended.
            for (int msecs = 0; msecs <= 360; msecs += 40) {
                testing::holdAnimationsAt(*w.root, msecs);
                QImage frame(w.root->size(), QImage::Format_ARGB32_Premultiplied);
                // Filled black first, so any point the pages leave clear reads as black and fails
                // the card-colour check, as it would without a compositor.
                frame.fill(Qt::black);
                w.root->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
                const int width = frame.width();
                const int height = frame.height();
                // Both pages while the slide runs; at its end, the arrived one alone.
                EXPECT_EQ(frame.size(), msecs < 360 ? leaving.expandedTo(arriving) : arriving);
                std::vector<QPoint> padding;
                // Top row: every 8 px, 4 px down, starting 24 px in from each side to keep clear
                // of the rounded corners.
                for (int x = 24; x < width - 24; x += 8) padding.emplace_back(x, 4);
                // The bottom row of the taller card, or of both.
                for (const QSize page : {leaving, arriving}) {
                    // A bottom row is sampled only for a card as tall as the frame. A shorter
                    // card's bottom ends above the frame's own bottom.
                    if (page.height() != height) continue;
                    for (int x = 24; x < page.width() - 24; x += 8) padding.emplace_back(x, height - 5);
                }
                // Leading column at x = 2, 24 px clear of the top and the bottom.
                for (int y = 24; y < height - 24; y += 8) padding.emplace_back(2, y);
                // One message per frame: the first point that is off.
                const auto off = std::find_if(padding.begin(), padding.end(), [&](QPoint point) {
                    return !colorNear(frame.pixelColor(point), card, 2);
                });
                if (off != padding.end()) {
                    ADD_FAILURE() << name << " in the " << (scheme == ColorScheme::dark ? "dark" : "light")
                                  << " scheme, " << msecs << " ms in, at (" << off->x() << ", " << off->y()
                                  << "): " << colorNear(frame.pixelColor(*off), card, 2).message();
                }
            }
            // Settles the slide before the next switch so each leg starts from rest.
            testing::finishAnimations(*w.root);
        }
    }
}

TEST(PanelRoot, EachPageShowsTheChipOfASelectionMadeElsewhere) {
    // Whether the chip at index lies whole in its strip's visible part.
    auto chipShown = [](QWidget* strip, int index) {
        // A widget that is not a period strip counts as not showing the chip.
        const auto* chips = qobject_cast<PeriodSelectorStrip*>(strip);
        if (!chips) return false;
        // Chip rectangles are in content coordinates. The chip counts as shown only if it lies
        // whole between the scroll offset and the offset plus the viewport width.
        const QRectF chip = chips->chipRects()[static_cast<std::size_t>(index)];
        return chip.left() >= chips->scrollOffset() &&
               chip.right() <= chips->scrollOffset() + chips->viewport()->width();
    };
    // A restored thisYear selection must be scrolled into view on opening. In the usage strip it
    // is the chip at index 11.
    PanelWindow w(sessionWithTraffic(UsagePeriod::thisYear));  // a restored selection
    EXPECT_TRUE(chipShown(w.root->usagePage()->periodSelector(), 11));
    // A selection made from code scrolls back to the first chip.
    w.selectPeriod(UsagePeriod::session);  // a notification route, "Show today"...
    EXPECT_TRUE(chipShown(w.root->usagePage()->periodSelector(), 0));

    w.controller().switchPanel(ZemboPanelView::speed);
    w.scheduler.runPosted();
    w.controller().speedPage()->setSelectedPeriod(SpeedPeriod::thisYear);
    // Each page has its own strip and its own list: thisYear is index 9 on the speed strip and
    // index 8 on the breakdown strip.
    EXPECT_TRUE(chipShown(w.root->speedPanel()->periodSelector(), 9));

    w.controller().switchPanel(ZemboPanelView::breakdown);
    w.scheduler.runPosted();
    ASSERT_NE(w.root->breakdownPanel(), nullptr);
    w.root->breakdownPanel()->selectPeriod(BreakdownPeriod::thisYear);
    EXPECT_TRUE(chipShown(w.root->breakdownPanel()->periodSelector(), 8));
}

TEST(PanelRoot, OpeningAndClosingTheWindowIsThePagesAppearance) {
    PanelWindow w;
    // Constructing the window opened it, which recorded exactly one usageViewed.
    EXPECT_EQ(w.analytics.events(), std::vector<ZemboPostHogEvent>{ZemboPostHogEvent::usageViewed});
    w.close();
    EXPECT_FALSE(w.controller().isUsageVisibleForPostHog());
    // Only the window tells: the root's own showing is not an opening.
    w.root->show();
    w.scheduler.runPosted();
    EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::usageViewed), 1u);
    w.root->hide();
    // A full open through the window calls counts a second view.
    w.open();
    EXPECT_EQ(w.analytics.count(ZemboPostHogEvent::usageViewed), 2u);
}

TEST(PanelOverlays, TheFirstOpeningRunsTheTutorialOverThePanelAndItsButtonsDriveIt) {
    PanelWindow w;
    w.close();
    // The flag is cleared and the window reopened from the speed page, as on a first run.
    w.defaults.setBool(keys::settings::hasCompletedNavigationTutorial, false);
    w.controller().switchPanel(ZemboPanelView::speed);
    w.open();

    // The first step explains the usage page, so the panel goes back there.
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::usage);
    ZemboTutorialOverlay* overlay = w.root->tutorialOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), w.root->rect());
    // While the tutorial runs the swipe monitor is gone, and the first step has no back control.
    EXPECT_EQ(w.root->swipeMonitor(), nullptr);
    EXPECT_FALSE(overlay->controls().back.has_value());

    // Clicks land on the overlay at the centres of the controls' rectangles, which are areas
    // inside the overlay rather than separate widgets.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->controls().next.center().toPoint());
    EXPECT_EQ(w.controller().tutorialStep(), ZemboTutorialStep::usagePeriods);
    EXPECT_EQ(overlay->step(), ZemboTutorialStep::usagePeriods);
    ASSERT_TRUE(overlay->controls().back.has_value());
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->controls().back->center().toPoint());
    // Back from usagePeriods returns to usageProvider, the step that startTutorial begins with.
    EXPECT_EQ(w.controller().tutorialStep(), ZemboTutorialStep::usageProvider);

    // The speed steps take the panel to the speed page; the layer follows its size.
    w.controller().setTutorialStep(ZemboTutorialStep::speedDial);
    // The same overlay object survives the step change and is resized with the root to the speed
    // page's size.
    EXPECT_EQ(w.root->tutorialOverlay(), overlay);
    EXPECT_EQ(overlay->geometry(), w.root->rect());
    EXPECT_EQ(w.root->size(), QSize(382, 369));

    // Skip ends the tutorial: no step, no overlay, the flag set and swipes back, while the page
    // stays on speed.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->controls().skip.center().toPoint());
    EXPECT_EQ(w.controller().tutorialStep(), std::nullopt);
    EXPECT_EQ(w.root->tutorialOverlay(), nullptr);
    EXPECT_TRUE(w.defaults.boolOr(keys::settings::hasCompletedNavigationTutorial, false));
    EXPECT_NE(w.root->swipeMonitor(), nullptr);
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::speed);  // a skip leaves the page where it is

    // "Show Tutorial" starts it again from the first step.
    w.controller().startTutorial();
    ASSERT_NE(w.root->tutorialOverlay(), nullptr);
    EXPECT_EQ(w.root->tutorialOverlay()->step(), ZemboTutorialStep::usageProvider);
    EXPECT_EQ(w.controller().panelView(), ZemboPanelView::usage);
}

TEST(PanelOverlays, TheSupportPromptLiesAboveEverythingAndItsButtonsAnswer) {
    struct Row {
        const char* name;
        // Pointer to the overlay's const member function that returns the button this row clicks.
        KitButton* (ZemboSupportPromptOverlay::*button)() const;
        ZemboPostHogEvent event;
        bool suppresses;
    };
    const Row rows[] = {
        {"remind later", &ZemboSupportPromptOverlay::remindButton, ZemboPostHogEvent::supportOverlayRemindLaterClicked,
         false},
        {"don't show again", &ZemboSupportPromptOverlay::closeButton, ZemboPostHogEvent::supportOverlayCloseClicked,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PanelWindow w;
        // The tutorial is put on first so the stacking check below shows the prompt lying over the
        // tutorial's layer.
        w.controller().setTutorialStep(ZemboTutorialStep::usageProvider);
        w.controller().setSupportPromptPresented(true);
        ZemboSupportPromptOverlay* prompt = w.root->supportPromptOverlay();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->geometry(), w.root->rect());
        // The topmost child is the prompt, over the tutorial's layer.
        const QObjectList children = w.root->children();
        // The last child is stacked on top of its siblings, so it is painted over them and gets
        // clicks first.
        EXPECT_EQ(children.last(), prompt);

        QTest::mouseClick((prompt->*row.button)(), Qt::LeftButton);
        EXPECT_FALSE(w.controller().isSupportPromptPresented());
        EXPECT_EQ(w.root->supportPromptOverlay(), nullptr);
        EXPECT_EQ(w.analytics.count(row.event), 1u);
        // Only "don't show again" sets the suppression flag. "Remind later" leaves it false.
        EXPECT_EQ(w.defaults.boolOr(keys::supportPrompt::suppressed, false), row.suppresses);
    }
}

TEST(PanelGallery, EveryStateNamesTheProviderAsTheStoreGivesIt) {
    int pills = 0;
    for (const gallery::State& state : gallery::registry().states()) {
        // Only the panel's gallery states are checked.
        if (!state.name.startsWith(QLatin1String("panel/"))) continue;
        SCOPED_TRACE(qPrintable(state.name));
        const std::unique_ptr<QWidget> widget = state.make();
        for (const CarrierPill* pill : widget->findChildren<CarrierPill*>()) {
            // Hidden pills are skipped, so a disconnected state adds nothing to the count.
            if (!pill->isVisibleTo(widget.get())) continue;  // disconnected: no pill shows
            ++pills;
            EXPECT_EQ(pill->model().displayName(), "Example Fiber");
            // With no logo from the fake logo source, the badge shows "E", the first letter of the
            // carrier name.
            EXPECT_EQ(pill->badge()->model().fallbackCharacter(), "E");
        }
    }
    // At least one pill must have been checked, or the loop could pass without testing anything.
    EXPECT_GT(pills, 0);
}

// What a header stands on, faked.
struct HeaderServices {
    testing::FakeClock clock;
    testing::ManualScheduler scheduler{&clock};
    testing::RecordingProductAnalytics analytics;
    DesktopIntegration desktop;
    testing::NoProviderLogos logos;
    SystemRandom random;
    // Initialized from the members above it. Members are initialized in declaration order, so they
    // already exist at this point.
    ProviderViewServices provider = ProviderViewServices::on(desktop, analytics, scheduler, clock, logos, random, {});
};

TEST(NetworkHeaderWidget, TheCaptionIsMeasuredOnlyWhenItsWidthChanges) {
    HeaderServices services;
    NetworkHeader header(NetworkHeaderPage::usage, services.provider);
    NetworkUsage network;
    network.name = QStringLiteral("Home");
    network.carrier = QStringLiteral("Example Fiber");
    header.setNetwork(network, {});
    // 316 wide, at the header's preferred height.
    const QSize size(316, header.sizeHint().height());
    // Four renders at one width measure the caption only once.
    for (int frame = 0; frame < 4; ++frame) snapshotWidget(header, size);
    EXPECT_EQ(header.captionFit().measurements(), 1);
    // A narrower width forces a second measurement.
    snapshotWidget(header, QSize(280, size.height()));
    EXPECT_EQ(header.captionFit().measurements(), 2);
    // Disconnected, the pill leaves and the caption gets the whole row.
    network.isConnected = false;
    header.setNetwork(network, {});
    // Disconnected, the pill leaves and the caption's width changes, so there is one more
    // measurement. A second render at that width adds none.
    snapshotWidget(header, QSize(280, size.height()));
    snapshotWidget(header, QSize(280, size.height()));
    EXPECT_EQ(header.captionFit().measurements(), 3);
}

TEST(NetworkHeaderWidget, NameIsPlainTextAndThePillOnlyShowsWhileConnected) {
    HeaderServices services;
    NetworkHeader header(NetworkHeaderPage::usage, services.provider);
    header.resize(316, header.sizeHint().height());
    NetworkUsage network;
    // A name with markup and an ampersand must appear as literal text, not as rich text.
    network.name = QStringLiteral("<img src=x>Caf\u00e9 & Co");
    network.carrier = QStringLiteral("Example Fiber");
    header.setNetwork(network, {});
    EXPECT_EQ(header.nameText()->text(), network.name);
    // The tooltip holds the name with its markup escaped, so the name is shown literally there
    // too.
    EXPECT_TRUE(header.nameText()->toolTip().contains("&lt;img src=x&gt;Caf\u00e9 &amp; Co"));
    EXPECT_FALSE(header.providerPill()->isHidden());
    // 316 - 122 - 12 - 1 is 181. QRect::right() is inclusive, hence the final 1.
    EXPECT_EQ(header.nameText()->geometry().right(), 316 - 122 - 12 - 1);  // the title column leaves the pill its room
    // The same network again, once the provider lookup has answered: the pill names the provider.
    ProviderDetails found;
    found.displayName = QStringLiteral("Fiber Co");
    // Same network, with details found: the pill's accessible name now uses the provider's display
    // name.
    header.setNetwork(network, found);
    EXPECT_EQ(header.providerPill()->accessibleName(), "Show provider details for Fiber Co");

    network.isConnected = false;
    header.setNetwork(network, {});
    EXPECT_TRUE(header.providerPill()->isHidden());
    // Disconnected, the name reaches the full width, so right() is 315.
    EXPECT_EQ(header.nameText()->geometry().right(), 316 - 1);
    const QImage image = snapshotWidget(header);
    // Ink bounds against transparent give the extent of the symbol's drawn pixels.
    const QRectF symbol = inkBounds(image, Qt::transparent, header.symbolRect());
    ASSERT_FALSE(symbol.isEmpty());
    bool red = false;
    // Looks for any pixel with alpha over 200 within 10 of the system red, stopping both loops at
    // the first one found.
    for (int x = static_cast<int>(symbol.left()); x <= symbol.right() && !red; ++x) {
        for (int y = static_cast<int>(symbol.top()); y <= symbol.bottom() && !red; ++y) {
            const QColor c = image.pixelColor(x, y);
            red = c.alpha() > 200 && colorNear(c, theme::color(ThemeColor::systemRed), 10);
        }
    }
    EXPECT_TRUE(red) << "the disconnected symbol is drawn in the system red";
}

}  // namespace
}  // namespace zembo

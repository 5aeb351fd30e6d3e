// The tray panel's pages and its network header in named states.
#include "gallery_registry.h"

#include "platform/clock.h"
#include "platform/scheduler.h"
#include "platform/settings_keys.h"
#include "platform/user_defaults.h"
#include "speedtest/speed_test_result.h"
#include "speedtest/speed_test_session.h"
#include "store/telemetry_store_interface.h"
#include "telemetry/model/provider_details.h"
#include "ui/panel/tray_panel.h"
#include "ui/panel/network_header.h"
#include "ui/panel/panel_view_switcher_dots.h"
#include "ui/panel/usage_page_model.h"

#include <QHBoxLayout>

namespace {

using namespace zembo;

// A store that only holds the fixed value it shows.
class FixedStore final : public TelemetryStoreInterface {
public:
    explicit FixedStore(ZemboTelemetry value) : value_(std::move(value)) {}
    const ZemboTelemetry& telemetry() const override { return value_; }
    // Both setters change the held value and then emit telemetryChanged, so a panel that selects a
    // period redraws from what it just wrote.
    void setSelectedPeriod(UsagePeriod period) override {
        value_.selectedPeriod = period;
        emit telemetryChanged();
    }
    void setCustomRange(const ZemboCustomRange& range) override {
        value_.customRange = range;
        emit telemetryChanged();
    }
    // Export gives an empty string, and reset and refresh do nothing, so nothing outside the held
    // value ever changes.
    QString exportCSV() const override { return {}; }
    void resetAllUsageData() override {}
    void refreshNetworkIdentity() override {}

private:
    ZemboTelemetry value_;
};

// Only the name and carrier are set; every other field keeps NetworkUsage's defaults, which the
// header states below adjust.
NetworkUsage homeWifi() {
    NetworkUsage network;
    network.name = QStringLiteral("Home Wi-Fi");
    network.carrier = QStringLiteral("Example Fiber");
    return network;
}

// A morning on home Wi-Fi: a short session, traffic today, a measured rate.
ZemboTelemetry sampleTelemetry(UsagePeriod period) {
    ZemboTelemetry t;
    t.selectedPeriod = period;
    t.currentNetwork = homeWifi();
    // As the store gives it before the provider lookup answers.
    t.providerDetails = ProviderDetails::lookupPending(t.currentNetwork.carrier);
    t.sessionUsedGB = 0.35;
    t.sessionUsageTrendValues = {0.05, 0.12, 0.2, 0.35};
    t.lastThirtyMinutesUsedGB = 0.21;
    t.lastHourUsedGB = 0.3;
    t.todayUsedGB = 1.84;
    t.usageTransferBytesByPeriod[UsagePeriod::session] = {300'000'000, 50'000'000};
    t.downloadMbps = 87.4;
    t.uploadMbps = 12.1;
    t.estimatedMaxDownloadMbps = 150;
    std::vector<UsageSample> today;
    const std::uint64_t mb = 1'000'000;
    // Twelve two-hour blocks labelled "0", "2" … "22", in megabytes. Each is split into four
    // fifths and one fifth, so the 310 block gives 248,000,000 and 62,000,000 bytes. Multiplying
    // before dividing keeps the split exact in 64-bit integers.
    const std::uint64_t blocks[] = {12, 0, 0, 40, 310, 520, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        today.push_back(UsageSample{QString::number(i * 2), blocks[i] * mb * 4 / 5, blocks[i] * mb / 5, {}, {}});
    }
    t.usageSamplesByPeriod[UsagePeriod::today] = today;
    SpeedSample sample;
    sample.label = QStringLiteral("8");
    sample.download = 92;
    sample.upload = 11;
    // Only today has usage and speed samples, so any other period of this telemetry shows no
    // history.
    t.speedSamplesByPeriod[SpeedPeriod::today] = {sample};
    return t;
}

// The first-run tutorial is done: the pages show as a returning user sees them.
UserDefaults& galleryDefaults() {
    static UserDefaults shared;
    // The lambda writes the flag on the first call only; later calls return the same defaults
    // unchanged, and (void)done keeps the variable from being reported as unused.
    static const bool done = [] {
        shared.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        return true;
    }();
    (void)done;
    return shared;
}

// The same with usage in megabytes, as Settings › Usage › Units sets it.
UserDefaults& megabyteDefaults() {
    // A separate instance, so the megabyte unit reaches only the states that ask for these
    // defaults.
    static UserDefaults shared;
    static const bool done = [] {
        shared.setBool(keys::settings::hasCompletedNavigationTutorial, true);
        shared.setString(keys::settings::usageUnits, QStringLiteral("megabytes"));
        return true;
    }();
    (void)done;
    return shared;
}

// A heavy day in megabytes: a five-digit figure beside the share button.
ZemboTelemetry heavyDay(UsagePeriod period) {
    ZemboTelemetry t = sampleTelemetry(period);
    const std::uint64_t mb = 1'000'000;
    t.sessionUsedGB = 26.738;
    t.todayUsedGB = 26.738;
    // The session's 24,120 MB and 2,618 MB add up to 26,738 MB, the 26.738 GB set above.
    t.usageTransferBytesByPeriod[UsagePeriod::session] = {24'120 * mb, 2'618 * mb};
    // The 19,333 block splits into 15,466,400,000 and 3,866,600,000 bytes, beyond 32 bits, which
    // the 64-bit mb factor holds.
    const std::uint64_t blocks[] = {120, 0, 0, 400, 3'100, 5'200, 19'333, 0, 0, 0, 0, 0};
    std::vector<UsageSample> today;
    for (int i = 0; i < 12; ++i) {
        today.push_back(UsageSample{QString::number(i * 2), blocks[i] * mb * 4 / 5, blocks[i] * mb / 5, {}, {}});
    }
    t.usageSamplesByPeriod[UsagePeriod::today] = today;
    return t;
}

// The page after "Reset all usage history": nothing recorded yet, the
// selection kept, and the network with the provider its lookup named.
ZemboTelemetry afterReset() {
    // Built from an empty telemetry rather than from sampleTelemetry, so every total and sample
    // list is empty; only the period, the network and the pending provider details with a public
    // IP are filled in.
    ZemboTelemetry t;
    t.selectedPeriod = UsagePeriod::today;
    t.currentNetwork = homeWifi();
    t.providerDetails = ProviderDetails::lookupPending(t.currentNetwork.carrier);
    t.providerDetails.publicIP = QStringLiteral("203.0.113.7");
    return t;
}

// The panel over its own store, which goes with it.
std::unique_ptr<TrayPanel> panel(const ZemboTelemetry& telemetry, ZemboPanelView view,
                                 SpeedTestSession* session = nullptr, UserDefaults& defaults = galleryDefaults()) {
    // The store is made with new and parented to the panel once the panel exists, so deleting the
    // panel deletes the store. The panel's dependencies refer to the store and to the defaults;
    // every caller passes static defaults, and galleryDefaults() is evaluated anew at each call
    // that omits that argument.
    auto* store = new FixedStore(telemetry);
    TrayPanel::Services services{.desktop = gallery::desktop(),
                                 .speedTestSession = session,
                                 .gearMenu = {},
                                 .shareUsage = {},
                                 .provider = gallery::providerServices()};
    // The dependencies take the silent analytics, the defaults, the system clock, the main-loop
    // scheduler and the store; the five trailing fields are left default.
    auto root = std::make_unique<TrayPanel>(TrayPanelController::Dependencies{gallery::silentAnalytics(),
                                                                              defaults,
                                                                              SystemClock::shared(),
                                                                              QtScheduler::shared(),
                                                                              *store,
                                                                              {},
                                                                              {},
                                                                              {},
                                                                              {},
                                                                              {}},
                                            std::move(services), view);
    store->setParent(root.get());
    return root;
}

// The speed page on a finished test, as the panel shows it: the result of
// the last test, restored.
std::unique_ptr<QWidget> speedPageWithResult() {
    // The engine, tracker and defaults are statics shared by every call. The last result is saved
    // into those defaults on each call, so each picture shows the same result.
    static gallery::IdleEngine engine;
    static gallery::SilentTracker tracker;
    static UserDefaults defaults;
    saveLastResult(SpeedTestResult{245.3, 18.74, 12, 3, Date(800'000'000)}, defaults);
    auto* session = new SpeedTestSession(SpeedTestSession::Dependencies{
        engine, defaults, SystemClock::shared(), QtScheduler::shared(), gallery::silentAnalytics(), tracker, {}});
    // Reads the result saved above into the session before the panel is built.
    session->restoreLastResult();
    auto root = panel(sampleTelemetry(UsagePeriod::session), ZemboPanelView::speed, session);
    // Made last, it goes last, after the views that show it.
    session->setParent(root.get());
    root->controller().speedPage()->selectRealtimeMode(RealtimeSpeedMode::speedTest);
    return root;
}

std::unique_ptr<QWidget> speedPage(SpeedPeriod period, RealtimeSpeedMode mode) {
    // No session is passed here, so only speedPageWithResult's page has one.
    auto root = panel(sampleTelemetry(UsagePeriod::session), ZemboPanelView::speed);
    SpeedPanelController* page = root->controller().speedPage();
    page->selectRealtimeMode(mode);
    page->setSelectedPeriod(period);
    return root;
}

// The panel with a tutorial step over the page the step explains.
std::unique_ptr<QWidget> tutorialStep(ZemboTutorialStep step) {
    // Every step starts from the usage page on today's sample data; the controller is told the
    // step after the panel is built.
    auto root = panel(sampleTelemetry(UsagePeriod::today), ZemboPanelView::usage);
    root->controller().setTutorialStep(step);
    return root;
}

std::unique_ptr<QWidget> header(NetworkUsage network) {
    auto holder = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(holder.get());
    layout->setContentsMargins(22, 16, 22, 16);
    // The header is parented to the holder and padded 22 by 16, so a 360 by 72 state leaves it 316
    // by 40.
    auto* row = new NetworkHeader(NetworkHeaderPage::usage, gallery::providerServices(), holder.get());
    // As the store gives it before the provider lookup answers.
    row->setNetwork(network, ProviderDetails::lookupPending(network.carrier));
    layout->addWidget(row);
    return holder;
}

}  // namespace

ZEMBO_GALLERY_AREA(panel) {
    using namespace zembo;
    using zembo::gallery::State;
    const QSize usageSize(kUsagePageWidth, kUsagePageHeight);
    const QSize speedSize(kSpeedPageWidth, kSpeedPageHeight);
    // The pages draw their own card over a transparent window.
    auto page = [&registry](const QString& name, QSize size, std::function<std::unique_ptr<QWidget>()> make) {
        // The fourth field is the backdrop; nullopt replaces the card default.
        registry.add(State{name, std::move(make), size, std::nullopt});
    };
    page(QStringLiteral("panel/usage-empty"), usageSize, [] {
        // The sample data holds no last-week samples, which gives this state its empty page.
        ZemboTelemetry t = sampleTelemetry(UsagePeriod::lastWeek);
        return panel(t, ZemboPanelView::usage);
    });
    page(QStringLiteral("panel/usage-session-totals"), usageSize,
         [] { return panel(sampleTelemetry(UsagePeriod::session), ZemboPanelView::usage); });
    page(QStringLiteral("panel/usage-today-history"), usageSize,
         [] { return panel(sampleTelemetry(UsagePeriod::today), ZemboPanelView::usage); });
    // Heavy-day figures with the megabyte defaults; the other pages use galleryDefaults.
    page(QStringLiteral("panel/usage-session-totals-mb"), usageSize,
         [] { return panel(heavyDay(UsagePeriod::session), ZemboPanelView::usage, nullptr, megabyteDefaults()); });
    page(QStringLiteral("panel/usage-today-history-mb"), usageSize,
         [] { return panel(heavyDay(UsagePeriod::today), ZemboPanelView::usage, nullptr, megabyteDefaults()); });
    page(QStringLiteral("panel/usage-after-reset"), usageSize,
         [] { return panel(afterReset(), ZemboPanelView::usage); });
    page(QStringLiteral("panel/speed-realtime"), speedSize,
         [] { return speedPage(SpeedPeriod::session, RealtimeSpeedMode::realtime); });
    page(QStringLiteral("panel/speed-session-idle"), speedSize,
         [] { return speedPage(SpeedPeriod::session, RealtimeSpeedMode::speedTest); });
    page(QStringLiteral("panel/speed-session-result"), speedSize, [] { return speedPageWithResult(); });
    // As with usage-empty, the sample has speed samples only for today, so last week has none.
    page(QStringLiteral("panel/speed-no-data"), speedSize,
         [] { return speedPage(SpeedPeriod::lastWeek, RealtimeSpeedMode::realtime); });

    // The layers over the pages, as they lie over them.
    page(QStringLiteral("panel/tutorial-first-step"), usageSize,
         [] { return tutorialStep(ZemboTutorialStep::usageProvider); });
    page(QStringLiteral("panel/tutorial-speed-dial"), speedSize,
         [] { return tutorialStep(ZemboTutorialStep::speedDial); });
    // An empty size, so the picture takes the panel's size hint.
    page(QStringLiteral("panel/tutorial-last-step"), QSize(),
         [] { return tutorialStep(ZemboTutorialStep::breakdownSettings); });
    // Shown while the window is open: presented once it is on screen.
    registry.add(
        State{QStringLiteral("panel/support-prompt"),
              [] { return panel(sampleTelemetry(UsagePeriod::today), ZemboPanelView::usage); }, usageSize, std::nullopt,
              [](QWidget& root) { static_cast<TrayPanel&>(root).controller().setSupportPromptPresented(true); }});

    // Each header state is 360 by 72 and starts from homeWifi, except the disconnected one, which
    // starts from an empty NetworkUsage.
    const QSize headerSize(360, 72);
    registry.add(QStringLiteral("panel/header-wifi"), headerSize, [] { return header(homeWifi()); });
    registry.add(QStringLiteral("panel/header-hotspot"), headerSize, [] {
        NetworkUsage network = homeWifi();
        network.name = QStringLiteral("Alex's iPhone");
        network.isPersonalHotspot = true;
        return header(network);
    });
    registry.add(QStringLiteral("panel/header-ethernet"), headerSize, [] {
        NetworkUsage network = homeWifi();
        network.name = QStringLiteral("Ethernet");
        network.isEthernet = true;
        return header(network);
    });
    registry.add(QStringLiteral("panel/header-disconnected"), headerSize, [] {
        NetworkUsage network;
        network.name = QStringLiteral("Not connected");
        network.isConnected = false;
        return header(network);
    });
    registry.add(QStringLiteral("panel/header-long-name"), headerSize, [] {
        NetworkUsage network = homeWifi();
        // A very long name that also contains tag-like text.
        network.name = QStringLiteral("<b>Guest</b> network of the Riverside Community Library, second floor");
        return header(network);
    });
    // One state per view, named by appending rawValue(view) to "panel/switcher-dots-"; each lambda
    // captures the loop variable by value, so it keeps its own view.
    for (const auto view : {ZemboPanelView::usage, ZemboPanelView::speed, ZemboPanelView::breakdown}) {
        registry.add(QStringLiteral("panel/switcher-dots-") + rawValue(view), QSize(60, 32),
                     [view] { return gallery::row({new PanelViewSwitcherDots(view)}); });
    }
}

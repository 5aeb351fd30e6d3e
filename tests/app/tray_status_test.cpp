#include "app/tray_status.h"

#include "platform/user_defaults.h"
#include "telemetry/model/zembo_telemetry.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

TEST(TrayStatusTest, EveryModeAndView) {
    ZemboTelemetry telemetry;
    telemetry.todayUsedGB = 1.5;
    telemetry.downloadMbps = 42.5;
    UserDefaults defaults;

    const TrayStatus usage{"arrow.down.circle.fill", "1.5 GB", 1.5};
    const TrayStatus speed{"bolt.horizontal.fill", "42.5 Mbps", 42.5};
    const TrayStatus breakdown{"chart.pie.fill", "1.5 GB", 1.5};
    struct Case {
        const char* mode;
        ZemboPanelView view;
        TrayStatus expected;
    };
    // clang-format off
    const Case cases[] = {
        {"usage", ZemboPanelView::usage, usage},      {"usage", ZemboPanelView::speed, usage},
        {"usage", ZemboPanelView::breakdown, usage},  {"speed", ZemboPanelView::usage, speed},
        {"speed", ZemboPanelView::breakdown, speed},  {"adaptive", ZemboPanelView::usage, usage},
        {"adaptive", ZemboPanelView::speed, speed},   {"adaptive", ZemboPanelView::breakdown, breakdown},
        {"Usage", ZemboPanelView::speed, speed},      {"SPEED", ZemboPanelView::breakdown, breakdown},
        {"foo", ZemboPanelView::breakdown, breakdown}, {"", ZemboPanelView::usage, usage},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(trayStatus(c.mode, c.view, telemetry, defaults), c.expected)
            << c.mode << " / " << rawValue(c.view).toStdString();
    }
}

TEST(TrayStatusTest, ZeroAndTheUsageUnitsSetting) {
    UserDefaults defaults;
    const ZemboTelemetry nothing;
    EXPECT_EQ(trayStatus("usage", ZemboPanelView::usage, nothing, defaults).label, "0 KB");
    EXPECT_EQ(trayStatus("speed", ZemboPanelView::usage, nothing, defaults).label, "0 Kbps");

    ZemboTelemetry telemetry;
    telemetry.todayUsedGB = 2.0;
    defaults.setString("Zembo.settings.usageUnits", "megabytes");
    EXPECT_EQ(trayStatus("usage", ZemboPanelView::usage, telemetry, defaults).label, "2000 MB");
}

}  // namespace
}  // namespace zembo

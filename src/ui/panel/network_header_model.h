#pragma once

#include "telemetry/model/telemetry_samples.h"
#include "ui/kit/view_color.h"

#include <QString>
#include <optional>

namespace zembo {

// The two pages that carry the network header; each names itself in the caption.
enum class NetworkHeaderPage { usage, speed };

// The top row of the usage and speed pages: a caption, the current network's
// symbol and name, and the provider pill while connected.
struct NetworkHeaderContent {
    QString caption;
    QString symbol;
    int symbolSize = 14;  // px, bold
    ViewColor symbolColor = ViewColor::theme(ThemeColor::label);
    QString name;  // scrolls when too wide; the whole name is also the tooltip
    bool showsProviderPill = false;
    QString carrier;  // the pill's text

    bool operator==(const NetworkHeaderContent&) const = default;
};

// The name line, the same on both pages.
inline constexpr int kNetworkNameFontSize = 13;  // px, bold
inline constexpr int kNetworkNameLineHeight = 18;
inline constexpr int kNetworkNameRepeatGap = 34;

NetworkHeaderContent networkHeaderContent(const NetworkUsage& network, NetworkHeaderPage page);

}  // namespace zembo

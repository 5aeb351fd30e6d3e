#pragma once

#include "speedtest/usage_share_snapshot.h"
#include "ui/share/share_card_canvas.h"

#include <QImage>

namespace zembo {

// The usage report picture of one usage share: title, the snapshot's time,
// the application icon, the period's usage as the headline with the period
// named below it, and tiles for the rate of use, the speed and the busiest
// moment or the number of networks.
QImage renderUsageShareCard(const UsageShareSnapshot& snapshot, const ShareCardOptions& options = {});

}  // namespace zembo

#pragma once

#include "speedtest/speed_test_result.h"
#include "ui/share/share_card_canvas.h"

#include <QImage>

namespace zembo {

// The picture shared with a speed-test result: title, the time of the test,
// the application icon, the download rate as the headline and tiles for
// download, upload and latency. The same result always gives the same
// picture.
QImage renderSpeedTestShareCard(const SpeedTestResult& result, const ShareCardOptions& options = {});

}  // namespace zembo

/*
 * Lays out the speed-test card on a ShareCardCanvas and returns the finished image. The card has a
 * title line with the test's time, the icon, the download headline and three tiles.
 */
#include "ui/share/speed_test_share_card.h"

#include "telemetry/model/formatting.h"
#include "ui/share/share_card_layout.h"

namespace zembo {

QImage renderSpeedTestShareCard(const SpeedTestResult& result, const ShareCardOptions& options) {
    using namespace share_card;
    ShareCardCanvas card(options);
    const ShareCardCanvas::Palette& palette = card.palette();
    card.drawTitleLine(QStringLiteral("Zembo Internet Speed Test"), 360, 412, result.timestamp);
    card.drawIcon(kAppIconRect);

    // Each rate is split into amount and unit once, so the headline and the Download tile show
    // identical text.
    const FormattedQuantity download = formatRateQuantity(result.downloadMbps);
    const FormattedQuantity upload = formatRateQuantity(result.uploadMbps);
    card.drawHeadline({122, 302, 800, 350}, download.amount, download.unit, palette.ink);
    // The tiles take the first three of kTileRects in order: download, upload, then latency.
    card.drawTile(kTileRects[0], QStringLiteral("Download"), download.amount, download.unit,
                  QStringLiteral("arrow.down"), palette.ink);
    card.drawTile(kTileRects[1], QStringLiteral("Upload"), upload.amount, upload.unit, QStringLiteral("arrow.up"),
                  palette.ink);
    // The card writes the latency unit in capitals, unlike the share text.
    card.drawTile(kTileRects[2], QStringLiteral("Latency"), QString::number(result.pingMS), QStringLiteral("MS"),
                  QStringLiteral("timer"), palette.ink);
    return card.finish();
}

}  // namespace zembo

/*
 * Lays out the usage card from one snapshot. It draws the title line, the icon, the usage
 * headline, a centred "Usage • period" line and three tiles. Their titles, values and symbols all
 * come from the snapshot.
 */
#include "ui/share/usage_share_card.h"

#include "ui/share/share_card_layout.h"

namespace zembo {

QImage renderUsageShareCard(const UsageShareSnapshot& snapshot, const ShareCardOptions& options) {
    using namespace share_card;
    ShareCardCanvas card(options);
    const ShareCardCanvas::Palette& palette = card.palette();
    card.drawTitleLine(QStringLiteral("Zembo Usage Report"), 350, 386, snapshot.timestamp);
    card.drawIcon(kAppIconRect);

    card.drawHeadline({122, 322, 800, 330}, snapshot.amount.amount, snapshot.amount.unit, palette.ink);
    card.drawText({122, 294, 800, 42}, QStringLiteral("Usage \u2022 ") + snapshot.periodTitle,
                  ShareCardCanvas::font(30, FontWeight::bold), palette.secondaryInk, Qt::AlignHCenter);
    card.drawTile(kTileRects[0], snapshot.rateTitle, snapshot.rate.amount, snapshot.rate.unit, QStringLiteral("flame"),
                  palette.ink);
    card.drawTile(kTileRects[1], snapshot.speedTitle, snapshot.speed.amount, snapshot.speed.unit,
                  QStringLiteral("gauge.with.dots.needle.50percent"), palette.ink);
    // Title, value, unit and symbol of the third tile all come from the snapshot, so either kind
    // of context is drawn without a branch here.
    card.drawTile(kTileRects[2], snapshot.contextTitle, snapshot.contextValue, snapshot.contextUnit,
                  snapshot.contextSymbol, palette.ink);
    return card.finish();
}

}  // namespace zembo

// Sharing: both share cards, and the usage page's share button before and
// after a share.
#include "gallery_registry.h"

#include "platform/scheduler.h"
#include "speedtest/usage_share_snapshot.h"
#include "ui/share/speed_test_share_card.h"
#include "ui/share/usage_share_action.h"
#include "ui/share/usage_share_button.h"
#include "ui/share/usage_share_card.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

using namespace zembo;

// The cards look the same in both schemes; the date line is in UTC so the
// pictures do not depend on the machine.
ShareCardOptions cardOptions(QPainter& painter) {
    // The pixel ratio comes from the device being painted, so the card is rendered at that
    // device's resolution and then drawn to fill the state's size.
    ShareCardOptions options;
    options.devicePixelRatio = painter.device()->devicePixelRatioF();
    options.timeZone = QTimeZone::utc();
    return options;
}

// Every figure is fixed text rather than computed, so the card does not depend on any stored
// usage.
UsageShareSnapshot usageSnapshot() {
    UsageShareSnapshot s;
    s.periodTitle = QStringLiteral("This Month");
    s.amount = {QStringLiteral("48.6"), QStringLiteral("GB")};
    s.rateTitle = QStringLiteral("Per day");
    s.rate = {QStringLiteral("4.42"), QStringLiteral("GB")};
    s.speedTitle = QStringLiteral("Avg Speed");
    s.speed = {QStringLiteral("87.3"), QStringLiteral("Mbps")};
    s.contextTitle = QStringLiteral("Peak Week 2");
    s.contextValue = QStringLiteral("18.2");
    s.contextUnit = QStringLiteral("GB");
    s.contextSymbol = QStringLiteral("chart.bar.fill");
    s.timestamp = Date::fromUnixSeconds(1'772'723'220);  // 5 March 2026, 15:07 UTC
    return s;
}

std::unique_ptr<QWidget> usageButton(bool shared) {
    auto host = std::make_unique<QWidget>();
    auto* action = new UsageShareAction({gallery::silentAnalytics(), QtScheduler::shared(), {}}, host.get());
    auto* button = new UsageShareButton(*action, host.get());
    ZemboTelemetry telemetry;
    telemetry.sessionUsedGB = 0.35;
    telemetry.sessionUsageTrendValues = {0.1, 0.25};
    button->setTelemetry(telemetry);
    button->move(12, 12);
    // The triggered flag is set last, on a button already given its telemetry and position. Only
    // this flag differs between the two button states.
    action->setUsageShareTriggered(shared);
    return host;
}

}  // namespace

ZEMBO_GALLERY_AREA(share) {
    // All three cards share this 720 by 572 size. The State fields go in the order name, maker,
    // size, backdrop.
    const QSize card(720, 572);
    registry.add(gallery::State{
        QStringLiteral("share/speed-test-card"),
        [card] {
            return gallery::painted(card, [](QPainter& painter, QSize size) {
                // The same figures are used in every speed-test card, so only the date line
                // differs between them.
                const SpeedTestResult result{245.3, 18.74, 12, 3, Date::fromUnixSeconds(1'772'723'220)};
                painter.drawImage(QRectF(QPointF(0, 0), size), renderSpeedTestShareCard(result, cardOptions(painter)));
            });
        },
        card, std::nullopt});
    // The widest times of day, whose date lines must read whole.
    for (const auto& [name, seconds] : {std::pair{"share/speed-test-card-12-49-pm", 1'797'511'740LL},
                                        std::pair{"share/speed-test-card-10-08-pm", 1'790'806'080LL}}) {
        // The init-capture copies the bound seconds into the outer lambda, which passes it by
        // value into the painter.
        registry.add(
            gallery::State{QString::fromLatin1(name),
                           [card, seconds = seconds] {
                               return gallery::painted(card, [seconds](QPainter& painter, QSize size) {
                                   const SpeedTestResult result{245.3, 18.74, 12, 3, Date::fromUnixSeconds(seconds)};
                                   painter.drawImage(QRectF(QPointF(0, 0), size),
                                                     renderSpeedTestShareCard(result, cardOptions(painter)));
                               });
                           },
                           card, std::nullopt});
    }
    // The same fixed snapshot is rendered on every call.
    registry.add(gallery::State{QStringLiteral("share/usage-card"),
                                [card] {
                                    return gallery::painted(card, [](QPainter& painter, QSize size) {
                                        painter.drawImage(QRectF(QPointF(0, 0), size),
                                                          renderUsageShareCard(usageSnapshot(), cardOptions(painter)));
                                    });
                                },
                                card, std::nullopt});
    // Both buttons sit at (12, 12) in a 60 by 60 state.
    registry.add(QStringLiteral("share/usage-button"), QSize(60, 60), [] { return usageButton(false); });
    registry.add(QStringLiteral("share/usage-button-shared"), QSize(60, 60), [] { return usageButton(true); });
}

/*
 * Builds each share's card and text, exports the card to a file and hands both to the presenter.
 * For usage, one snapshot feeds both the text and the card.
 */
#include "ui/share/share_service.h"

#include "platform/calendar.h"
#include "platform/clock.h"
#include "speedtest/speed_test_session.h"
#include "speedtest/usage_share_snapshot.h"
#include "telemetry/model/zembo_telemetry.h"
#include "ui/share/share_presenter.h"
#include "ui/share/speed_test_share_card.h"
#include "ui/share/usage_share_card.h"

namespace zembo {

ShareService::ShareService(Dependencies dependencies, ShareImageExportOptions exportOptions,
                           ShareCardOptions cardOptions)
    : deps_(dependencies), exportOptions_(std::move(exportOptions)), cardOptions_(std::move(cardOptions)) {}

ShareCardOptions ShareService::defaultCardOptions() {
    ShareCardOptions options;
    // Every other option keeps its default value.
    options.devicePixelRatio = 2.0;
    return options;
}

void ShareService::offer(const QString& text, const QImage& card, const QString& baseName, QWidget* anchor) {
    // The export's result fills the optional image path, so a failed export offers only the text.
    ShareItems items{text, exportShareImage(card, baseName, exportOptions_)};
    // The share text doubles as the clipboard fallback for when the menu has nowhere to show.
    deps_.presenter.present(items, text, anchor);
}

void ShareService::shareSpeedTestResult(const SpeedTestResult& result, const QString& text, QWidget* anchor) {
    offer(text, renderSpeedTestShareCard(result, cardOptions_), QStringLiteral("Zembo-Speed-Test"), anchor);
}

void ShareService::shareUsage(const ZemboTelemetry& telemetry, QWidget* anchor) {
    const UsageShareSnapshot snapshot = makeUsageShareSnapshot(
        telemetry, deps_.clock.now(), configuredCalendar(deps_.defaults, cardOptions_.timeZone), deps_.defaults);
    offer(usageShareText(snapshot), renderUsageShareCard(snapshot, cardOptions_), QStringLiteral("Zembo-Usage"),
          anchor);
}

void ShareService::attach(SpeedTestSession& session) {
    // The lambda captures this, so the service must outlive the session's sharer. A null origin,
    // or one that is not a widget, becomes a null anchor.
    session.setResultSharer([this](const SpeedTestResult& result, const QString& text, QObject* origin) {
        shareSpeedTestResult(result, text, qobject_cast<QWidget*>(origin));
    });
}

}  // namespace zembo

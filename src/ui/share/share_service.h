#pragma once

#include "speedtest/speed_test_result.h"
#include "ui/share/share_card_canvas.h"
#include "ui/share/share_image_export.h"

#include <QString>
#include <QWidget>

namespace zembo {

class Clock;
class SharePresenter;
class SpeedTestSession;
class UserDefaults;
struct ZemboTelemetry;

// The two shares of the program: a text and a card image, exported to a
// file and offered through the presenter. Everything runs at once on the
// main thread; a card that cannot be exported leaves the text alone.
class ShareService {
public:
    struct Dependencies {
        const Clock& clock;            // the usage snapshot's moment
        const UserDefaults& defaults;  // usage units and the start of the week
        SharePresenter& presenter;
    };
    // Export options and card options: where and how the cards are written.
    // The exported cards are drawn at twice their size.
    explicit ShareService(Dependencies dependencies, ShareImageExportOptions exportOptions = {},
                          ShareCardOptions cardOptions = defaultCardOptions());

    // The result's card as "Zembo-Speed-Test-…", offered with the text.
    // `anchor`, here and below: the control that asked; the offer hangs from it.
    void shareSpeedTestResult(const SpeedTestResult& result, const QString& text, QWidget* anchor = nullptr);
    // One snapshot of the telemetry's selected period makes both the text
    // and the "Zembo-Usage-…" card, so they agree.
    void shareUsage(const ZemboTelemetry& telemetry, QWidget* anchor = nullptr);
    // Makes the session's result share go through this service.
    void attach(SpeedTestSession& session);

    static ShareCardOptions defaultCardOptions();

private:
    void offer(const QString& text, const QImage& card, const QString& baseName, QWidget* anchor);

    Dependencies deps_;
    ShareImageExportOptions exportOptions_;
    ShareCardOptions cardOptions_;
};

}  // namespace zembo

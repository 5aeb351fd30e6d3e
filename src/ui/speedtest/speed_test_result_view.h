#pragma once

#include "speedtest/speed_test_result.h"
#include "ui/kit/motion.h"
#include "ui/kit/view_color.h"

#include <QWidget>
#include <optional>

namespace zembo {

class RollingNumberText;
class RoundIconButton;
class SpeedTestResultMetricCard;

// What the speed-test card shows once a test has finished: "Your speed
// is...", the download rate as a large number with its unit, the run-again
// and share buttons, and cards for download, upload and latency. It keeps
// no state of its own beyond what it is given; its buttons only emit.
class SpeedTestResultView : public QWidget {
    Q_OBJECT
public:
    // The symbol colours of the three cards.
    struct Tints {
        ViewColor download;
        ViewColor upload;
        ViewColor latency;
    };
    static Tints defaultTints();

    explicit SpeedTestResultView(const SpeedTestResult& result, bool shareTriggered = false,
                                 Tints tints = defaultTints(), QWidget* parent = nullptr);

    const SpeedTestResult& result() const { return result_; }
    void setResult(const SpeedTestResult& result);
    bool shareTriggered() const { return shareTriggered_; }
    // The share button's confirmation; the change moves along the timing.
    void setShareTriggered(bool triggered, std::optional<Timing> timing = std::nullopt);

    // Keeps the headline row, with its buttons, this far from the right
    // edge: a control laid over the view lies there.
    void setTrailingReserve(double reserve);

    RoundIconButton* runAgainButton() const { return runAgain_; }
    RoundIconButton* shareButton() const { return share_; }
    SpeedTestResultMetricCard* downloadCard() const { return download_; }
    SpeedTestResultMetricCard* uploadCard() const { return upload_; }
    SpeedTestResultMetricCard* latencyCard() const { return latency_; }

    QSize sizeHint() const override;

signals:
    // The share button was clicked (also while it shows "Shared").
    // `anchor`: the share button, which the offer hangs from.
    void shareRequested(QWidget* anchor);
    // The run-again button was clicked.
    void retryRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void refreshShareLook(std::optional<Timing> timing);

    SpeedTestResult result_;
    bool shareTriggered_;
    double trailingReserve_ = 0.0;
    RollingNumberText* amount_;
    RoundIconButton* runAgain_;
    RoundIconButton* share_;
    SpeedTestResultMetricCard* download_;
    SpeedTestResultMetricCard* upload_;
    SpeedTestResultMetricCard* latency_;
};

}  // namespace zembo

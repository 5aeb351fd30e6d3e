#pragma once

#include "net/http_client.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/scheduler.h"
#include "speedtest/speed_test_cancellation.h"
#include "speedtest/speed_test_transfer_accumulator.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zembo {

// Why a request or a phase failed.
enum class SpeedTestError {
    cancelled,              // the run was cancelled
    cannotLoadFromNetwork,  // a transfer phase moved nothing
    badServerResponse,      // not an HTTP answer, or a status outside 200 to 299
    timedOut,               // the request went quiet for too long, or took too long overall
    transportFailure,       // reset, or an answer cut short
    unreachable,            // no usable address, or nothing answers there: refused, no such host, no route
};

// One request: the bytes it counts, or why it failed.
struct SpeedTestChunkOutcome {
    std::int64_t bytes = 0;
    std::optional<SpeedTestError> error;
    bool succeeded() const { return !error; }
};

// One transfer phase: its rate in megabits per second, or why it failed.
struct SpeedTestRateOutcome {
    double rateMbps = 0.0;
    std::optional<SpeedTestError> error;
    bool succeeded() const { return !error; }
};

// Status text and a rate in megabits per second, for the dial. Always
// called on the main thread; the stream that reports goes on only after
// the call returned.
using SpeedTestProgress = std::function<void(const QString& status, double mbps)>;

// One request of the speed test and its bounds.
struct SpeedTestRequest {
    HttpRequest http;
    HttpLimits limits;
};

// Durations of the measurement in seconds. The defaults are the product's;
// tests scale them down.
struct SpeedTestTimings {
    double downloadDuration = 5.5;  // each download stream keeps starting requests this long
    double uploadDuration = 3.5;    // the same for upload streams
    double failurePause = 0.18;     // after a failed transfer request
    double probeTimeout = 5.0;      // a latency probe that goes quiet this long fails
    double downloadTimeout = 12.0;  // ... a download request
    double uploadTimeout = 14.0;    // ... an upload request
    double resourceTimeout = 20.0;  // no request lives longer than this in all
};

// The speed-test service's transport: latency probes against
// "/cdn-cgi/trace", four parallel download streams of "/__down" and two
// upload streams of "/__up". Everything runs on the main thread's event
// loop without blocking it, through an HTTP client of the transport's own:
// each stream's requests go one after another, so each keeps one
// connection of the client while the service keeps it open; a download's
// body is asked for uncompressed, counted as it arrives (its bytes on the
// wire, never what they would decode to) and let go; an upload's body goes
// to the socket whole. Durations and latency are read from the monotonic
// clock.
//
// Each operation takes the run's cancellation; cancelling it aborts every
// request of the run at once, and each operation still completes exactly
// once, later, from the event loop (never from inside cancel()).
class SpeedTestTransport : public QObject {
    Q_OBJECT
public:
    static constexpr int kLatencyProbeCount = 5;
    static constexpr int kDownloadStreamCount = 4;
    static constexpr int kUploadStreamCount = 2;
    static constexpr std::int64_t kDownloadChunkBytes = 4'000'000;
    static constexpr std::int64_t kUploadChunkBytes = 1'500'000;
    static constexpr int kMaxConnectionsPerHost = 8;

    // The service address is AppConfig::kSpeedTestBaseURL; one that is not
    // an absolute http or https address makes every request fail.
    SpeedTestTransport(const AppConfig& config, const Clock& clock, Scheduler& scheduler, RandomSource& random,
                       SpeedTestTimings timings = {}, QObject* parent = nullptr);
    ~SpeedTestTransport() override;

    QUrl baseURL() const { return baseURL_; }

    // The HTTP client every request goes through, created on first use: no
    // cache, no cookies, one connection per stream, at most
    // kMaxConnectionsPerHost to the service.
    HttpClient& httpClient();

    // "cacheBust" (a new random UUID) and "t" (wall-clock milliseconds since
    // 1970, truncated), in that order.
    QList<QPair<QString, QString>> cacheBustQueryItems() const;

    // The requests, each with fresh cache-bust values; an upload's body is
    // added when it is sent.
    SpeedTestRequest probeRequest() const;
    SpeedTestRequest downloadRequest(std::int64_t bytes, int connection, int sequence) const;
    SpeedTestRequest uploadRequest(int connection, int sequence) const;

    // Five probes, one after the other; the round-trip times of the ones that
    // got a 2xx answer, in milliseconds and probe order. Never fails: a
    // cancellation ends the probing and hands back the samples so far.
    void measureLatency(SpeedTestCancellationPtr cancellation, std::function<void(std::vector<double>)> completion);

    // The download phase: four streams for downloadDuration. Fails with
    // cannotLoadFromNetwork when nothing succeeded or no byte came, with
    // cancelled when the run was cancelled. On success it reports
    // ("Measuring upload...", rate) before completing.
    void measureDownload(SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                         std::function<void(SpeedTestRateOutcome)> completion);
    // The upload phase: two streams for uploadDuration; its progress reports
    // carry downloadMbps so the dial keeps the download figure.
    void measureUpload(SpeedTestProgress progress, double downloadMbps, SpeedTestCancellationPtr cancellation,
                       std::function<void(SpeedTestRateOutcome)> completion);

    // One stream: requests one after another until its deadline; a failed
    // request is followed by failurePause. A service that cannot be reached
    // at all ends the stream at once: asking again until the deadline only
    // keeps the user waiting for a failure already known. Never fails.
    void runDownloadStream(int connection, std::shared_ptr<SpeedTestTransferAccumulator> accumulator,
                           SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                           std::function<void(SpeedTestTransferWorkerResult)> completion);
    void runUploadStream(int connection, double downloadMbps, std::shared_ptr<SpeedTestTransferAccumulator> accumulator,
                         SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                         std::function<void(SpeedTestTransferWorkerResult)> completion);

    // One request: the answer body's length received, or the body length sent.
    void fetchDownloadChunk(std::int64_t bytes, int connection, int sequence, SpeedTestCancellationPtr cancellation,
                            std::function<void(SpeedTestChunkOutcome)> completion);
    void sendUploadChunk(std::int64_t bytes, int connection, int sequence, SpeedTestCancellationPtr cancellation,
                         std::function<void(SpeedTestChunkOutcome)> completion);

private:
    class TransferStream;
    class LatencyRun;

    SpeedTestRequest makeRequest(const QString& path, QList<QPair<QString, QString>> query, double timeout,
                                 qint64 maxAnswerBytes) const;
    // Hands back at once (from the event loop) when the run is cancelled or
    // there is no service address; true when it did.
    bool refuse(const SpeedTestCancellationPtr& cancellation, std::function<void(SpeedTestChunkOutcome)>& completion);
    // One request; the run's cancellation ends it. The outcome counts the
    // answer's body, or `sentBytes` for an upload.
    void send(SpeedTestRequest request, const SpeedTestCancellationPtr& cancellation,
              std::optional<std::int64_t> sentBytes, std::function<void(SpeedTestChunkOutcome)> completion);
    void sendUpload(QByteArray body, int connection, int sequence, const SpeedTestCancellationPtr& cancellation,
                    std::function<void(SpeedTestChunkOutcome)> completion);
    void measureTransfer(bool download, SpeedTestProgress progress, double downloadMbps,
                         SpeedTestCancellationPtr cancellation, std::function<void(SpeedTestRateOutcome)> completion);
    void runStream(bool download, int connection, double downloadMbps,
                   std::shared_ptr<SpeedTestTransferAccumulator> accumulator, SpeedTestProgress progress,
                   SpeedTestCancellationPtr cancellation,
                   std::function<void(SpeedTestTransferWorkerResult)> completion);
    // Waits on the scheduler; a cancellation ends the wait at once.
    void pause(double seconds, const SpeedTestCancellationPtr& cancellation, std::function<void()> then);

    const Clock& clock_;
    Scheduler& scheduler_;
    RandomSource& random_;
    SpeedTestTimings timings_;
    QUrl baseURL_;
    HttpClient* client_ = nullptr;
};

}  // namespace zembo

/*
 * Carries out the speed test's HTTP traffic against one configured base URL: latency probes,
 * download chunks and upload chunks, each a single request with cache-busting query items and body
 * limits. A phase runs several TransferStream objects side by side that share one accumulator.
 * Each stream sends request after request until its deadline, then reports to a gather closure,
 * and the last stream to end turns the accumulated bytes and time into the phase's rate.
 * LatencyRun sends probes in sequence and collects round-trip times in milliseconds. Every request
 * is tied to the run's cancellation, and request completions arrive later through the scheduler or
 * the client, not inside the call that made the request.
 */
#include "speedtest/speed_test_transport.h"

#include "speedtest/speed_test_figures.h"

#include <QPointer>
#include <QUrlQuery>

#include <cmath>
#include <utility>

namespace zembo {
namespace {

const QString kTracePath = QStringLiteral("/cdn-cgi/trace");
const QString kDownloadPath = QStringLiteral("/__down");
const QString kUploadPath = QStringLiteral("/__up");
const QString kMeasuringDownload = QStringLiteral("Measuring download...");
const QString kMeasuringUpload = QStringLiteral("Measuring upload...");

// Only an absolute http or https URL with a host is accepted. Anything else, or no value, gives an
// empty URL, and every request then fails as unreachable.
QUrl parseBaseURL(const std::optional<QString>& text) {
    if (!text) {
        return {};
    }
    QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme();  // lower-cased by QUrl
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        return {};
    }
    // An origin, possibly with a path prefix; its own query and fragment go.
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// A body made anew: every byte set by fillUploadPayload.
QByteArray makeUploadPayload(std::int64_t bytes) {
    // A negative size is clamped to an empty body.
    QByteArray payload(static_cast<qsizetype>(std::max<std::int64_t>(bytes, 0)), Qt::Uninitialized);
    fillUploadPayload(payload);
    return payload;
}

void ensure(SpeedTestCancellationPtr& cancellation) {
    // A caller may pass no cancellation; a fresh one held only by this call lets the rest of the
    // code use it without null checks.
    if (!cancellation) {
        cancellation = std::make_shared<SpeedTestCancellation>();
    }
}

// The longest answer a probe or an upload takes (a few hundred bytes are
// expected), and how far past its size a download's body may run.
constexpr qint64 kMaxSmallAnswerBytes = 1024 * 1024;
constexpr qint64 kDownloadSlackBytes = 1024 * 1024;

// A request's outcome as the speed test counts it.
SpeedTestChunkOutcome chunkOutcome(const HttpResult& result, std::optional<std::int64_t> sentBytes) {
    switch (result.failure) {
        case HttpFailure::none:
            // A completed exchange with a non-success status counts as a bad answer, with no bytes
            // credited.
            if (!result.isHTTPSuccess()) {
                return {0, SpeedTestError::badServerResponse};
            }
            // Uploads count the bytes sent; downloads and probes count the body bytes received.
            return {sentBytes.value_or(result.bodyBytes), std::nullopt};
        case HttpFailure::cancelled: return {0, SpeedTestError::cancelled};
        case HttpFailure::timedOut: return {0, SpeedTestError::timedOut};
        // No usable address, or nothing answers there.
        case HttpFailure::badRequest:
        case HttpFailure::hostNotFound:
        case HttpFailure::connectionRefused:
        case HttpFailure::unreachable: return {0, SpeedTestError::unreachable};
        case HttpFailure::notHttp: return {0, SpeedTestError::badServerResponse};
        // Any other client failure counts as a generic transport failure.
        default: return {0, SpeedTestError::transportFailure};
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// One stream of a transfer phase: requests strictly one after another until
// the deadline, checked only before a request starts.

class SpeedTestTransport::TransferStream : public std::enable_shared_from_this<TransferStream> {
public:
    TransferStream(SpeedTestTransport* transport, bool download, int connection, double downloadMbps,
                   std::shared_ptr<SpeedTestTransferAccumulator> accumulator, SpeedTestProgress progress,
                   SpeedTestCancellationPtr cancellation, std::function<void(SpeedTestTransferWorkerResult)> completion)
        : transport_(transport),
          clock_(transport->clock_),
          download_(download),
          connection_(connection),
          downloadMbps_(downloadMbps),
          accumulator_(std::move(accumulator)),
          progress_(std::move(progress)),
          cancellation_(std::move(cancellation)),
          completion_(std::move(completion)) {}

    void start() {
        const auto& timings = transport_->timings_;
        // Each stream has its own deadline, measured from its own start on the monotonic uptime
        // clock.
        deadline_ = clock_.uptime() + (download_ ? timings.downloadDuration : timings.uploadDuration);
        step();
    }

private:
    void step() {
        // Stops when the transport is gone, the run is cancelled or time is up. A request started
        // just before the deadline still completes and counts.
        if (!transport_ || cancellation_->isCancelled() || !(clock_.uptime() < deadline_)) {
            finish();
            return;
        }
        auto self = shared_from_this();
        // The handler holds a strong reference, so the stream lives until its current request
        // completes.
        auto handle = [self](SpeedTestChunkOutcome outcome) { self->handle(outcome); };
        if (download_) {
            transport_->fetchDownloadChunk(kDownloadChunkBytes, connection_, sequence_, cancellation_, handle);
        } else {
            // Takes the prepared body if the prefetch has already run, otherwise fills one now;
            // either way nextBody_ is empty afterwards.
            QByteArray body = std::exchange(nextBody_, QByteArray());
            if (body.isEmpty()) {
                body = makeUploadPayload(kUploadChunkBytes);
            }
            transport_->sendUpload(std::move(body), connection_, sequence_, cancellation_, handle);
            // The next request's body is made anew while this one is on
            // the wire, so the turn from one request to the next waits for
            // no fill.
            std::weak_ptr<TransferStream> weak = self;
            transport_->scheduler_.post([weak] {
                // Fills only when no body is waiting, and does nothing once the stream is gone.
                if (auto stream = weak.lock(); stream && stream->nextBody_.isEmpty()) {
                    stream->nextBody_ = makeUploadPayload(kUploadChunkBytes);
                }
            });
        }
    }

    void handle(const SpeedTestChunkOutcome& outcome) {
        // The sequence advances on failures too, so a retry goes out under a new number.
        ++sequence_;
        if (outcome.succeeded()) {
            ++samples_;
            const auto reading = accumulator_->add(outcome.bytes);
            if (progress_) {
                if (download_) {
                    // Shows the combined rate of all streams so far, since every stream of the
                    // phase adds to the same accumulator.
                    progress_(kMeasuringDownload, transferRateMbps(reading.total, reading.elapsed));
                } else {
                    // Upload progress keeps reporting the download figure; the upload rate appears
                    // only in the phase's outcome.
                    progress_(kMeasuringUpload, downloadMbps_);
                }
            }
            step();
            return;
        }
        // An unreachable host ends this stream at once, while timeouts, bad answers and transport
        // failures are retried after a pause. A cancelled run is not held up: pause posts the next
        // step at once, and step then finishes.
        if (!transport_ || outcome.error == SpeedTestError::unreachable) {
            finish();
            return;
        }
        auto self = shared_from_this();
        transport_->pause(transport_->timings_.failurePause, cancellation_, [self] { self->step(); });
    }

    void finish() {
        // Moving the completion out makes finish run it at most once, however many paths reach it.
        if (auto completion = std::move(completion_)) {
            completion_ = nullptr;
            completion(SpeedTestTransferWorkerResult{samples_});
        }
    }

    QPointer<SpeedTestTransport> transport_;
    const Clock& clock_;
    const bool download_;
    const int connection_;
    const double downloadMbps_;
    std::shared_ptr<SpeedTestTransferAccumulator> accumulator_;
    SpeedTestProgress progress_;
    SpeedTestCancellationPtr cancellation_;
    std::function<void(SpeedTestTransferWorkerResult)> completion_;
    double deadline_ = 0.0;
    int sequence_ = 0;
    std::int64_t samples_ = 0;
    QByteArray nextBody_;  // upload: the body of the stream's next request
};

// ---------------------------------------------------------------------------
// The latency probes: one after another, no pause between them.

class SpeedTestTransport::LatencyRun : public std::enable_shared_from_this<LatencyRun> {
public:
    LatencyRun(SpeedTestTransport* transport, SpeedTestCancellationPtr cancellation,
               std::function<void(std::vector<double>)> completion)
        : transport_(transport),
          clock_(transport->clock_),
          scheduler_(transport->scheduler_),
          cancellation_(std::move(cancellation)),
          completion_(std::move(completion)) {}

    void step() {
        // Runs at most the set number of probes; a failed probe still uses up one of them.
        if (!transport_ || probesSent_ >= kLatencyProbeCount || cancellation_->isCancelled()) {
            finish();
            return;
        }
        ++probesSent_;
        auto self = shared_from_this();
        SpeedTestRequest request = transport_->probeRequest();
        // Each sample spans from just before the send until the completion runs, in milliseconds.
        const double start = clock_.uptime();
        transport_->send(std::move(request), cancellation_, std::nullopt, [self, start](SpeedTestChunkOutcome outcome) {
            if (outcome.succeeded()) {
                self->samples_.push_back((self->clock_.uptime() - start) * 1000.0);
            } else if (outcome.error == SpeedTestError::cancelled) {
                // A cancelled probe ends the series at once, handing on the samples gathered so
                // far.
                self->finish();
                return;
            }
            self->step();
        });
    }

private:
    void finish() {
        if (auto completion = std::move(completion_)) {
            completion_ = nullptr;
            // The samples are copied and delivered from the event loop, never inside step.
            scheduler_.post([completion, samples = samples_] { completion(samples); });
        }
    }

    QPointer<SpeedTestTransport> transport_;
    const Clock& clock_;
    Scheduler& scheduler_;
    SpeedTestCancellationPtr cancellation_;
    std::function<void(std::vector<double>)> completion_;
    std::vector<double> samples_;
    int probesSent_ = 0;
};

// ---------------------------------------------------------------------------

SpeedTestTransport::SpeedTestTransport(const AppConfig& config, const Clock& clock, Scheduler& scheduler,
                                       RandomSource& random, SpeedTestTimings timings, QObject* parent)
    : QObject(parent),
      clock_(clock),
      scheduler_(scheduler),
      random_(random),
      timings_(timings),
      baseURL_(parseBaseURL(config.value(QString::fromLatin1(AppConfig::kSpeedTestBaseURL)))) {}

SpeedTestTransport::~SpeedTestTransport() = default;

HttpClient& SpeedTestTransport::httpClient() {
    // Created on the first request and reused by all later ones.
    if (!client_) {
        // Nothing is kept: the client has no cache, cookies or credentials.
        // Eight connections to the service, more than the streams need.
        client_ = new HttpClient(this, kMaxConnectionsPerHost);
    }
    return *client_;
}

QList<QPair<QString, QString>> SpeedTestTransport::cacheBustQueryItems() const {
    // Whole microseconds first (the clock's resolution), so a binary
    // fraction just under a millisecond boundary cannot lose a millisecond;
    // then truncate to milliseconds since 1970.
    const auto micros = static_cast<std::int64_t>(std::llround(clock_.now().secondsSinceReferenceDate * 1e6)) +
                        static_cast<std::int64_t>(Date::kReferenceUnixSeconds) * 1'000'000;
    // Floor division to milliseconds. For example, 0.0015 s past the reference date gives 1500 µs
    // plus the reference date's Unix offset. Then 1500 µs gives 1 ms, and -1500 µs gives -((1500 +
    // 999) / 1000) = -2, not the -1 that plain division would give.
    const std::int64_t millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    // A random UUID and the current time make each URL distinct, so no cache can answer the
    // request.
    return {
        {QStringLiteral("cacheBust"), random_.uuidString()},
        {QStringLiteral("t"), QString::number(millis)},
    };
}

SpeedTestRequest SpeedTestTransport::makeRequest(const QString& path, QList<QPair<QString, QString>> query,
                                                 double timeout, qint64 maxAnswerBytes) const {
    QUrl url = baseURL_;
    // An invalid base URL stays invalid, with no path or query added; send then refuses the
    // request as unreachable.
    if (url.isValid()) {
        url.setPath(url.path() + path);
        query.append(cacheBustQueryItems());
        QUrlQuery urlQuery;
        urlQuery.setQueryItems(query);
        url.setQuery(urlQuery);
    }
    SpeedTestRequest request;
    request.http.url = url;
    // The body as it is: the test measures the bytes that cross the wire,
    // and a compressed one would count what it decodes to.
    request.http.headers = {{"Cache-Control", "no-store"}, {"Pragma", "no-cache"}, {"Accept-Encoding", "identity"}};
    request.limits.idle = timeout;
    // The idle limit depends on the kind of request; the total limit is the same for all of them.
    request.limits.total = timings_.resourceTimeout;
    request.limits.maxBodyBytes = maxAnswerBytes;
    // Counted as it arrives and let go, so a 4 MB answer is never held.
    request.limits.keepBody = false;
    return request;
}

SpeedTestRequest SpeedTestTransport::probeRequest() const {
    // Probes carry no query of their own beyond the cache-busting items.
    return makeRequest(kTracePath, {}, timings_.probeTimeout, kMaxSmallAnswerBytes);
}

SpeedTestRequest SpeedTestTransport::downloadRequest(std::int64_t bytes, int connection, int sequence) const {
    // The body limit is the requested size plus 1 MiB: asking for 1,000,000 bytes allows 2,048,576
    // back.
    return makeRequest(kDownloadPath,
                       {
                           {QStringLiteral("bytes"), QString::number(bytes)},
                           {QStringLiteral("connection"), QString::number(connection)},
                           {QStringLiteral("sequence"), QString::number(sequence)},
                       },
                       timings_.downloadTimeout, bytes + kDownloadSlackBytes);
}

SpeedTestRequest SpeedTestTransport::uploadRequest(int connection, int sequence) const {
    // The answer to an upload is small, so it is capped like a probe's.
    SpeedTestRequest request = makeRequest(kUploadPath,
                                           {
                                               {QStringLiteral("connection"), QString::number(connection)},
                                               {QStringLiteral("sequence"), QString::number(sequence)},
                                           },
                                           timings_.uploadTimeout, kMaxSmallAnswerBytes);
    request.http.method = "POST";
    request.http.headers.emplace_back("Content-Type", "application/octet-stream");
    return request;
}

// ---------------------------------------------------------------------------

bool SpeedTestTransport::refuse(const SpeedTestCancellationPtr& cancellation,
                                std::function<void(SpeedTestChunkOutcome)>& completion) {
    // When the run is already cancelled or there is no valid base URL, no request goes out. The
    // completion is posted, so it still arrives later, never inside this call.
    if (!cancellation->isCancelled() && baseURL_.isValid()) {
        return false;
    }
    // Cancellation wins when both conditions hold.
    const SpeedTestChunkOutcome outcome{
        0, cancellation->isCancelled() ? SpeedTestError::cancelled : SpeedTestError::unreachable};
    scheduler_.post([completion = std::move(completion), outcome] { completion(outcome); });
    return true;
}

void SpeedTestTransport::send(SpeedTestRequest request, const SpeedTestCancellationPtr& cancellation,
                              std::optional<std::int64_t> sentBytes,
                              std::function<void(SpeedTestChunkOutcome)> completion) {
    if (refuse(cancellation, completion)) {
        return;
    }
    // The run's cancellation ends the request; the client's completion
    // always comes later from the event loop, never inside cancel().
    auto handler = std::make_shared<SpeedTestCancellation::HandlerId>(0);
    // Weak, so a pending request does not keep the run's cancellation alive.
    std::weak_ptr<SpeedTestCancellation> run = cancellation;
    auto task = httpClient().start(std::move(request.http), request.limits, scheduler_,
                                   [run, handler, sentBytes, completion = std::move(completion)](HttpResult result) {
                                       const auto owner = run.lock();
                                       if (owner) {
                                           owner->removeHandler(*handler);
                                       }
                                       // A run cancelled while the request was out reports
                                       // cancelled, even if an answer had arrived.
                                       if (owner && owner->isCancelled()) {
                                           completion(SpeedTestChunkOutcome{0, SpeedTestError::cancelled});
                                           return;
                                       }
                                       completion(chunkOutcome(result, sentBytes));
                                   });
    *handler = cancellation->onCancel([task] { task->cancel(); });
}

void SpeedTestTransport::sendUpload(QByteArray body, int connection, int sequence,
                                    const SpeedTestCancellationPtr& cancellation,
                                    std::function<void(SpeedTestChunkOutcome)> completion) {
    SpeedTestRequest request = uploadRequest(connection, sequence);
    // Measured before the body is moved into the request, because this size is what the upload
    // counts as sent.
    const std::int64_t sentBytes = body.size();
    request.http.body = std::move(body);
    send(std::move(request), cancellation, sentBytes, std::move(completion));
}

void SpeedTestTransport::pause(double seconds, const SpeedTestCancellationPtr& cancellation,
                               std::function<void()> then) {
    // Captured as a pointer so the lambdas below can copy it.
    Scheduler* scheduler = &scheduler_;
    // Already cancelled: the continuation is posted at once, with no pause.
    if (cancellation->isCancelled()) {
        scheduler->post(std::move(then));
        return;
    }
    // The timer and the cancel handler share one slot, so the continuation runs once, whichever of
    // them comes first.
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    auto fire = [pending] {
        if (auto next = std::move(*pending)) {
            *pending = nullptr;
            next();
        }
    };
    auto handlerId = std::make_shared<SpeedTestCancellation::HandlerId>(0);
    std::weak_ptr<SpeedTestCancellation> weakCancellation = cancellation;
    auto timer = scheduler->after(seconds, [fire, handlerId, weakCancellation] {
        if (auto c = weakCancellation.lock()) {
            // The timer unregisters its cancel handler, so a later cancel does not reach a pause
            // that has already finished.
            c->removeHandler(*handlerId);
        }
        fire();
    });
    *handlerId = cancellation->onCancel([timer, fire, scheduler] {
        // On cancel the timer stops and the continuation is posted, so it runs from the event loop
        // rather than inside cancel.
        timer->cancel();
        scheduler->post(fire);
    });
}

void SpeedTestTransport::measureLatency(SpeedTestCancellationPtr cancellation,
                                        std::function<void(std::vector<double>)> completion) {
    ensure(cancellation);
    // The run keeps itself alive through the completions it hands to send.
    std::make_shared<LatencyRun>(this, std::move(cancellation), std::move(completion))->step();
}

void SpeedTestTransport::fetchDownloadChunk(std::int64_t bytes, int connection, int sequence,
                                            SpeedTestCancellationPtr cancellation,
                                            std::function<void(SpeedTestChunkOutcome)> completion) {
    ensure(cancellation);
    send(downloadRequest(bytes, connection, sequence), cancellation, std::nullopt, std::move(completion));
}

void SpeedTestTransport::sendUploadChunk(std::int64_t bytes, int connection, int sequence,
                                         SpeedTestCancellationPtr cancellation,
                                         std::function<void(SpeedTestChunkOutcome)> completion) {
    ensure(cancellation);
    // A fresh payload is made and filled for each call before it is sent.
    sendUpload(makeUploadPayload(bytes), connection, sequence, cancellation, std::move(completion));
}

void SpeedTestTransport::runDownloadStream(int connection, std::shared_ptr<SpeedTestTransferAccumulator> accumulator,
                                           SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                                           std::function<void(SpeedTestTransferWorkerResult)> completion) {
    // Downloads pass 0 as the download rate, since only upload streams report that figure.
    runStream(true, connection, 0.0, std::move(accumulator), std::move(progress), std::move(cancellation),
              std::move(completion));
}

void SpeedTestTransport::runUploadStream(int connection, double downloadMbps,
                                         std::shared_ptr<SpeedTestTransferAccumulator> accumulator,
                                         SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                                         std::function<void(SpeedTestTransferWorkerResult)> completion) {
    runStream(false, connection, downloadMbps, std::move(accumulator), std::move(progress), std::move(cancellation),
              std::move(completion));
}

void SpeedTestTransport::runStream(bool download, int connection, double downloadMbps,
                                   std::shared_ptr<SpeedTestTransferAccumulator> accumulator,
                                   SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                                   std::function<void(SpeedTestTransferWorkerResult)> completion) {
    ensure(cancellation);
    std::make_shared<TransferStream>(this, download, connection, downloadMbps, std::move(accumulator),
                                     std::move(progress), std::move(cancellation), std::move(completion))
        ->start();
}

void SpeedTestTransport::measureDownload(SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                                         std::function<void(SpeedTestRateOutcome)> completion) {
    measureTransfer(true, std::move(progress), 0.0, std::move(cancellation), std::move(completion));
}

void SpeedTestTransport::measureUpload(SpeedTestProgress progress, double downloadMbps,
                                       SpeedTestCancellationPtr cancellation,
                                       std::function<void(SpeedTestRateOutcome)> completion) {
    measureTransfer(false, std::move(progress), downloadMbps, std::move(cancellation), std::move(completion));
}

void SpeedTestTransport::measureTransfer(bool download, SpeedTestProgress progress, double downloadMbps,
                                         SpeedTestCancellationPtr cancellation,
                                         std::function<void(SpeedTestRateOutcome)> completion) {
    ensure(cancellation);
    Scheduler* scheduler = &scheduler_;
    // A run cancelled beforehand starts no stream and reports cancelled through the scheduler.
    if (cancellation->isCancelled()) {
        scheduler->post([completion = std::move(completion)] {
            completion(SpeedTestRateOutcome{0.0, SpeedTestError::cancelled});
        });
        return;
    }
    // Created before any stream starts: the rate covers the whole phase,
    // from before the first request until the last stream has ended.
    auto accumulator = std::make_shared<SpeedTestTransferAccumulator>(clock_);
    // Counts the streams still running and sums their successful requests.
    struct Gather {
        int remaining = 0;
        std::int64_t samples = 0;
    };
    const int streams = download ? kDownloadStreamCount : kUploadStreamCount;
    auto gather = std::make_shared<Gather>(Gather{streams, 0});
    QPointer<SpeedTestTransport> self(this);
    auto streamDone = [self, gather, accumulator, cancellation, scheduler, download, progress,
                       completion = std::move(completion)](SpeedTestTransferWorkerResult result) {
        gather->samples += result.samples;
        // Only the last stream to end goes on; earlier ones just add their samples.
        if (--gather->remaining > 0) {
            return;
        }
        if (self && !download && self->client_) {
            // The test is over: no connection waits for a next request.
            self->client_->closeIdleConnections();
        }
        // Read here, before the post, so the time spent waiting in the event loop is not counted.
        const auto reading = accumulator->snapshot();
        // Any successful request in any stream counts as having transferred.
        const bool transferred = gather->samples > 0;
        scheduler->post([reading, transferred, cancellation, download, progress, completion] {
            if (cancellation->isCancelled()) {
                completion(SpeedTestRateOutcome{0.0, SpeedTestError::cancelled});
                return;
            }
            const double rate = transferRateMbps(reading.total, reading.elapsed);
            // An upload with at least one success passes even at rate 0. A download needs a
            // positive rate, and a NaN fails that test too.
            if (!transferred || (download && !(rate > 0.0))) {
                completion(SpeedTestRateOutcome{0.0, SpeedTestError::cannotLoadFromNetwork});
                return;
            }
            if (download && progress) {
                // The final download rate reaches the dial before the completion, together with
                // the status that the upload comes next.
                progress(kMeasuringUpload, rate);
            }
            completion(SpeedTestRateOutcome{rate, std::nullopt});
        });
    };
    // Every stream gets the same accumulator, cancellation and gather closure, and its index as
    // the connection number.
    for (int connection = 0; connection < streams; ++connection) {
        if (download) {
            runDownloadStream(connection, accumulator, progress, cancellation, streamDone);
        } else {
            runUploadStream(connection, downloadMbps, accumulator, progress, cancellation, streamDone);
        }
    }
}

}  // namespace zembo

#include "moc_speed_test_transport.cpp"

#include "speedtest/speed_test_transport.h"

#include "platform/network_guard.h"
#include "speedtest/speed_test_figures.h"
#include "speedtest/speed_test_upload_connection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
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
    QByteArray payload(static_cast<qsizetype>(std::max<std::int64_t>(bytes, 0)), Qt::Uninitialized);
    fillUploadPayload(payload);
    return payload;
}

int milliseconds(double seconds) { return static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0)); }

void ensure(SpeedTestCancellationPtr& cancellation) {
    if (!cancellation) {
        cancellation = std::make_shared<SpeedTestCancellation>();
    }
}

// Qt finishes an answer without an error when the server's close races its
// last read, even when the body stopped short. With an announced length
// (and no transfer or content coding in between) the shortfall shows, and
// such an answer is not whole. A chunked answer gives no such sign: Qt
// keeps its chunk framing to itself, so one whose last chunk never came can
// still be taken for whole.
bool endsShortOfItsLength(const QNetworkReply& reply, std::int64_t received) {
    if (reply.hasRawHeader("Transfer-Encoding")) {
        return false;
    }
    const QByteArray coding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity") {
        return false;  // the announced length is of the coded body
    }
    bool announced = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    return announced && received < length;
}

// Errors of a connection that never opened. Qt reports a host or network
// without a route (EHOSTUNREACH, ENETUNREACH) as an unknown network error.
bool neverReachedTheService(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError ||
           error == QNetworkReply::UnknownNetworkError;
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
        deadline_ = clock_.uptime() + (download_ ? timings.downloadDuration : timings.uploadDuration);
        step();
    }

private:
    void step() {
        if (!transport_ || cancellation_->isCancelled() || !(clock_.uptime() < deadline_)) {
            finish();
            return;
        }
        auto self = shared_from_this();
        auto handle = [self](SpeedTestChunkOutcome outcome) { self->handle(outcome); };
        if (download_) {
            transport_->fetchDownloadChunk(kDownloadChunkBytes, connection_, sequence_, cancellation_, handle);
        } else {
            QByteArray body = std::exchange(nextBody_, QByteArray());
            if (body.isEmpty()) {
                body = makeUploadPayload(kUploadChunkBytes);
            }
            transport_->sendUpload(transport_->uploadRequest(body.size(), connection_, sequence_), std::move(body),
                                   cancellation_, connection_, handle);
            // The next request's body is made anew while this one is on
            // the wire, so the turn from one request to the next waits for
            // no fill.
            std::weak_ptr<TransferStream> weak = self;
            transport_->scheduler_.post([weak] {
                if (auto stream = weak.lock(); stream && stream->nextBody_.isEmpty()) {
                    stream->nextBody_ = makeUploadPayload(kUploadChunkBytes);
                }
            });
        }
    }

    void handle(const SpeedTestChunkOutcome& outcome) {
        ++sequence_;
        if (outcome.succeeded()) {
            ++samples_;
            const auto reading = accumulator_->add(outcome.bytes);
            if (progress_) {
                if (download_) {
                    progress_(kMeasuringDownload, transferRateMbps(reading.total, reading.elapsed));
                } else {
                    progress_(kMeasuringUpload, downloadMbps_);
                }
            }
            step();
            return;
        }
        if (!transport_ || outcome.error == SpeedTestError::unreachable) {
            finish();
            return;
        }
        auto self = shared_from_this();
        transport_->pause(transport_->timings_.failurePause, cancellation_, [self] { self->step(); });
    }

    void finish() {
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
        if (!transport_ || probesSent_ >= kLatencyProbeCount || cancellation_->isCancelled()) {
            finish();
            return;
        }
        ++probesSent_;
        auto self = shared_from_this();
        QNetworkRequest request = transport_->probeRequest();
        const double timeout = transport_->timings_.probeTimeout;
        const double start = clock_.uptime();
        transport_->send(std::move(request), timeout, cancellation_, [self, start](SpeedTestChunkOutcome outcome) {
            if (outcome.succeeded()) {
                self->samples_.push_back((self->clock_.uptime() - start) * 1000.0);
            } else if (outcome.error == SpeedTestError::cancelled) {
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

QNetworkAccessManager& SpeedTestTransport::speedTestURLSession() {
    if (!session_) {
        session_ = new QNetworkAccessManager(this);
        // Nothing is kept: no cache is installed, cookies are neither sent
        // nor stored (see makeRequest), and no credentials are configured.
        guardNetworkManager(*session_);
    }
    return *session_;
}

QList<QPair<QString, QString>> SpeedTestTransport::cacheBustQueryItems() const {
    // Whole microseconds first (the clock's resolution), so a binary
    // fraction just under a millisecond boundary cannot lose a millisecond;
    // then truncate to milliseconds since 1970.
    const auto micros = static_cast<std::int64_t>(std::llround(clock_.now().secondsSinceReferenceDate * 1e6)) +
                        static_cast<std::int64_t>(Date::kReferenceUnixSeconds) * 1'000'000;
    const std::int64_t millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    return {
        {QStringLiteral("cacheBust"), random_.uuidString()},
        {QStringLiteral("t"), QString::number(millis)},
    };
}

QNetworkRequest SpeedTestTransport::makeRequest(const QString& path, QList<QPair<QString, QString>> query,
                                                double timeout) const {
    QUrl url = baseURL_;
    if (url.isValid()) {
        url.setPath(url.path() + path);
        query.append(cacheBustQueryItems());
        QUrlQuery urlQuery;
        urlQuery.setQueryItems(query);
        url.setQuery(urlQuery);
    }
    QNetworkRequest request(url);
    request.setRawHeader("Cache-Control", "no-store");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Parallel streams are parallel connections, as with a multi-stream
    // throughput tool; HTTP/2 would multiplex them onto one.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(milliseconds(timeout));
    return request;
}

QNetworkRequest SpeedTestTransport::probeRequest() const { return makeRequest(kTracePath, {}, timings_.probeTimeout); }

QNetworkRequest SpeedTestTransport::downloadRequest(std::int64_t bytes, int connection, int sequence) const {
    return makeRequest(kDownloadPath,
                       {
                           {QStringLiteral("bytes"), QString::number(bytes)},
                           {QStringLiteral("connection"), QString::number(connection)},
                           {QStringLiteral("sequence"), QString::number(sequence)},
                       },
                       timings_.downloadTimeout);
}

QNetworkRequest SpeedTestTransport::uploadRequest(std::int64_t bytes, int connection, int sequence) const {
    QNetworkRequest request = makeRequest(kUploadPath,
                                          {
                                              {QStringLiteral("connection"), QString::number(connection)},
                                              {QStringLiteral("sequence"), QString::number(sequence)},
                                          },
                                          timings_.uploadTimeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, QVariant::fromValue<qint64>(bytes));
    return request;
}

// ---------------------------------------------------------------------------
// What every request shares: the run's cancellation and the overall limit
// on its life end it through its abort, and both decide its outcome first.

struct SpeedTestTransport::RequestWatch {
    bool timedOut = false;  // the overall limit ended it
    ScheduledTaskHandle resourceTimer;
    SpeedTestCancellation::HandlerId cancelId = 0;
    std::weak_ptr<SpeedTestCancellation> cancellation;

    // Stops watching. The outcome when the run was cancelled or the limit
    // struck, else nothing.
    std::optional<SpeedTestError> settle() {
        resourceTimer->cancel();
        const auto run = cancellation.lock();
        if (run) {
            run->removeHandler(cancelId);
        }
        if (run && run->isCancelled()) {
            return SpeedTestError::cancelled;
        }
        if (timedOut) {
            return SpeedTestError::timedOut;
        }
        return std::nullopt;
    }
};

bool SpeedTestTransport::refuse(const SpeedTestCancellationPtr& cancellation,
                                std::function<void(SpeedTestChunkOutcome)>& completion) {
    if (!cancellation->isCancelled() && baseURL_.isValid()) {
        return false;
    }
    const SpeedTestChunkOutcome outcome{
        0, cancellation->isCancelled() ? SpeedTestError::cancelled : SpeedTestError::unreachable};
    scheduler_.post([completion = std::move(completion), outcome] { completion(outcome); });
    return true;
}

std::shared_ptr<SpeedTestTransport::RequestWatch> SpeedTestTransport::watch(
    const SpeedTestCancellationPtr& cancellation, std::function<bool()> abortIfRunning) {
    auto watch = std::make_shared<RequestWatch>();
    watch->cancellation = cancellation;
    std::weak_ptr<RequestWatch> weak = watch;
    watch->resourceTimer = scheduler_.after(timings_.resourceTimeout, [abortIfRunning, weak] {
        if (auto watched = weak.lock()) {
            // Set first: the abort may settle the request at once.
            watched->timedOut = true;
            watched->timedOut = abortIfRunning();
        }
    });
    watch->cancelId = cancellation->onCancel([abortIfRunning] { abortIfRunning(); });
    return watch;
}

void SpeedTestTransport::finishWith(Scheduler& scheduler, std::optional<SpeedTestError> settled,
                                    SpeedTestChunkOutcome outcome,
                                    const std::function<void(SpeedTestChunkOutcome)>& completion) {
    if (settled == SpeedTestError::cancelled) {
        // Completions never run inside cancel(): hand it back later.
        scheduler.post([completion] { completion(SpeedTestChunkOutcome{0, SpeedTestError::cancelled}); });
        return;
    }
    if (settled) {
        outcome = SpeedTestChunkOutcome{0, settled};
    }
    completion(outcome);
}

void SpeedTestTransport::send(QNetworkRequest request, double timeout, const SpeedTestCancellationPtr& cancellation,
                              std::function<void(SpeedTestChunkOutcome)> completion) {
    if (refuse(cancellation, completion)) {
        return;
    }
    request.setTransferTimeout(milliseconds(timeout));
    QNetworkReply* reply = speedTestURLSession().get(request);
    QPointer<QNetworkReply> guard(reply);
    auto watched = watch(cancellation, [guard] {
        if (guard && guard->isRunning()) {
            guard->abort();
            return true;
        }
        return false;
    });

    // The body is counted as it arrives and thrown away, so a 4 MB answer
    // is never held in memory.
    auto received = std::make_shared<std::int64_t>(0);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, received] {
        const qint64 skipped = reply->skip(reply->bytesAvailable());
        if (skipped > 0) {
            *received += skipped;
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, watched, received, scheduler = &scheduler_, completion = std::move(completion)] {
                         const auto settled = watched->settle();
                         if (const qint64 rest = reply->bytesAvailable(); rest > 0) {
                             const qint64 skipped = reply->skip(rest);
                             if (skipped > 0) {
                                 *received += skipped;
                             }
                         }
                         const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                         const QNetworkReply::NetworkError error = reply->error();
                         reply->deleteLater();

                         SpeedTestChunkOutcome outcome;
                         const int code = status.isValid() ? status.toInt() : 0;
                         if (error == QNetworkReply::TimeoutError) {
                             outcome.error = SpeedTestError::timedOut;
                         } else if (status.isValid() && (code < 200 || code > 299)) {
                             outcome.error = SpeedTestError::badServerResponse;
                         } else if (!status.isValid() && *received == 0 && neverReachedTheService(error)) {
                             outcome.error = SpeedTestError::unreachable;
                         } else if (error != QNetworkReply::NoError) {
                             // Includes an answer cut short after its 2xx headers.
                             outcome.error = SpeedTestError::transportFailure;
                         } else if (!status.isValid()) {
                             outcome.error = SpeedTestError::badServerResponse;
                         } else if (endsShortOfItsLength(*reply, *received)) {
                             outcome.error = SpeedTestError::transportFailure;
                         } else {
                             outcome.bytes = *received;
                         }
                         finishWith(*scheduler, settled, outcome, completion);
                     });
}

SpeedTestUploadConnection* SpeedTestTransport::uploadConnection(int connection, bool& once) {
    QPointer<SpeedTestUploadConnection>& kept = uploadConnections_[connection];
    if (!kept) {
        kept = new SpeedTestUploadConnection(clock_, scheduler_, this);
    }
    once = kept->busy();
    // A second request on a stream's number while its first still runs
    // (streams never do this) gets a connection of its own, for once.
    return once ? new SpeedTestUploadConnection(clock_, scheduler_, this) : kept.data();
}

void SpeedTestTransport::closeUploadConnections() {
    for (auto& [number, connection] : uploadConnections_) {
        if (connection && !connection->busy()) {
            connection->abort();
        }
    }
}

void SpeedTestTransport::sendUpload(QNetworkRequest request, QByteArray body,
                                    const SpeedTestCancellationPtr& cancellation, int connectionNumber,
                                    std::function<void(SpeedTestChunkOutcome)> completion) {
    if (refuse(cancellation, completion)) {
        return;
    }
    bool once = false;
    QPointer<SpeedTestUploadConnection> connection = uploadConnection(connectionNumber, once);
    const std::int64_t sentBytes = body.size();
    auto watched = watch(cancellation, [connection] {
        if (connection && connection->busy()) {
            connection->abort();
            return true;
        }
        return false;
    });
    connection->post(request, std::move(body),
                     [connection, once, watched, sentBytes, scheduler = &scheduler_,
                      completion = std::move(completion)](SpeedTestUploadAnswer answer) {
                         if (once && connection) {
                             connection->deleteLater();
                         }
                         const auto settled = watched->settle();
                         SpeedTestChunkOutcome outcome;
                         switch (answer.failure) {
                             case SpeedTestUploadAnswer::Failure::none:
                                 if (answer.status < 200 || answer.status > 299) {
                                     outcome.error = SpeedTestError::badServerResponse;
                                 } else {
                                     outcome.bytes = sentBytes;
                                 }
                                 break;
                             case SpeedTestUploadAnswer::Failure::notHttp:
                                 outcome.error = SpeedTestError::badServerResponse;
                                 break;
                             case SpeedTestUploadAnswer::Failure::timedOut:
                                 outcome.error = SpeedTestError::timedOut;
                                 break;
                             case SpeedTestUploadAnswer::Failure::unreachable:
                                 outcome.error = SpeedTestError::unreachable;
                                 break;
                             case SpeedTestUploadAnswer::Failure::transport:
                                 outcome.error = SpeedTestError::transportFailure;
                                 break;
                         }
                         finishWith(*scheduler, settled, outcome, completion);
                     });
}

void SpeedTestTransport::pause(double seconds, const SpeedTestCancellationPtr& cancellation,
                               std::function<void()> then) {
    Scheduler* scheduler = &scheduler_;
    if (cancellation->isCancelled()) {
        scheduler->post(std::move(then));
        return;
    }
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
            c->removeHandler(*handlerId);
        }
        fire();
    });
    *handlerId = cancellation->onCancel([timer, fire, scheduler] {
        timer->cancel();
        scheduler->post(fire);
    });
}

void SpeedTestTransport::measureLatency(SpeedTestCancellationPtr cancellation,
                                        std::function<void(std::vector<double>)> completion) {
    ensure(cancellation);
    std::make_shared<LatencyRun>(this, std::move(cancellation), std::move(completion))->step();
}

void SpeedTestTransport::fetchDownloadChunk(std::int64_t bytes, int connection, int sequence,
                                            SpeedTestCancellationPtr cancellation,
                                            std::function<void(SpeedTestChunkOutcome)> completion) {
    ensure(cancellation);
    send(downloadRequest(bytes, connection, sequence), timings_.downloadTimeout, cancellation, std::move(completion));
}

void SpeedTestTransport::sendUploadChunk(std::int64_t bytes, int connection, int sequence,
                                         SpeedTestCancellationPtr cancellation,
                                         std::function<void(SpeedTestChunkOutcome)> completion) {
    ensure(cancellation);
    QByteArray payload = makeUploadPayload(bytes);
    sendUpload(uploadRequest(payload.size(), connection, sequence), std::move(payload), cancellation, connection,
               std::move(completion));
}

void SpeedTestTransport::runDownloadStream(int connection, std::shared_ptr<SpeedTestTransferAccumulator> accumulator,
                                           SpeedTestProgress progress, SpeedTestCancellationPtr cancellation,
                                           std::function<void(SpeedTestTransferWorkerResult)> completion) {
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
    if (cancellation->isCancelled()) {
        scheduler->post([completion = std::move(completion)] {
            completion(SpeedTestRateOutcome{0.0, SpeedTestError::cancelled});
        });
        return;
    }
    // Created before any stream starts: the rate covers the whole phase,
    // from before the first request until the last stream has ended.
    auto accumulator = std::make_shared<SpeedTestTransferAccumulator>(clock_);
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
        if (--gather->remaining > 0) {
            return;
        }
        if (self && !download) {
            self->closeUploadConnections();
        }
        const auto reading = accumulator->snapshot();
        const bool transferred = gather->samples > 0;
        scheduler->post([reading, transferred, cancellation, download, progress, completion] {
            if (cancellation->isCancelled()) {
                completion(SpeedTestRateOutcome{0.0, SpeedTestError::cancelled});
                return;
            }
            const double rate = transferRateMbps(reading.total, reading.elapsed);
            if (!transferred || (download && !(rate > 0.0))) {
                completion(SpeedTestRateOutcome{0.0, SpeedTestError::cannotLoadFromNetwork});
                return;
            }
            if (download && progress) {
                progress(kMeasuringUpload, rate);
            }
            completion(SpeedTestRateOutcome{rate, std::nullopt});
        });
    };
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

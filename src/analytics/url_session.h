#pragma once

#include "net/http_types.h"
#include "platform/scheduler.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zembo {

class HttpClient;

// A small URL loading layer of our own on the program's HTTP client:
// requests, responses and errors as plain values, data tasks with one
// completion, and sessions whose configuration may route every request
// through a URL protocol (the analytics request gate) before it reaches
// the network.

struct URLRequest {
    QUrl url;
    QByteArray method = "GET";
    HttpHeaders headers;
    QByteArray body;
    double timeoutInterval = 60.0;  // seconds

    std::optional<QByteArray> header(const QByteArray& name) const;  // case-insensitive
    void setHeader(const QByteArray& name, const QByteArray& value);
    void removeHeader(const QByteArray& name);
};

struct URLResponse {
    int statusCode = 0;
    HttpHeaders headers;
};

struct URLError {
    // The codes used here, with the numbers of the common URL error domain.
    static constexpr int kUnknown = -1;
    static constexpr int kCancelled = -999;
    static constexpr int kBadURL = -1000;
    static constexpr int kTimedOut = -1001;
    static constexpr int kUnsupportedURL = -1002;
    static constexpr int kCannotFindHost = -1003;
    static constexpr int kCannotConnectToHost = -1004;
    static constexpr int kNetworkConnectionLost = -1005;
    static constexpr int kHTTPTooManyRedirects = -1007;
    static constexpr int kBadServerResponse = -1011;
    static constexpr int kDataLengthExceedsMaximum = -1103;
    static constexpr int kSecureConnectionFailed = -1200;

    int code = kUnknown;
    // A description of the error's kind. It never holds the request address,
    // which may carry a key.
    QString description;

    static URLError withCode(int code);
};

using DataTaskCompletion = std::function<void(std::optional<QByteArray> data, std::optional<URLResponse> response,
                                              std::optional<URLError> error)>;

class URLSessionDataTask {
public:
    virtual ~URLSessionDataTask() = default;
    virtual void resume() = 0;
    // Ends the task; its completion runs once with the cancelled error unless
    // it has already run.
    virtual void cancel() = 0;
};

struct URLSessionConfiguration {
    // The longest answer body a task keeps; a longer one fails the task with
    // kDataLengthExceedsMaximum as soon as it shows. Analytics answers are a
    // few bytes.
    static constexpr qint64 kMaximumAnswerBytes = 1024 * 1024;

    // The URL protocols that see each request before the network does, by
    // class name; none means no list at all.
    std::optional<std::vector<QString>> protocolClasses;
    // Longest wait for data, in seconds; a request's own time-out applies when shorter.
    double timeoutIntervalForRequest = 60.0;
    // Longest a request may take in all, in seconds. The wait for data
    // starts again with every byte, so a server that sends one now and then
    // would hold a request for as long as it liked without this.
    double timeoutIntervalForResource = 120.0;

    static URLSessionConfiguration defaultConfiguration();
    bool operator==(const URLSessionConfiguration&) const = default;
};

// A session lives on the thread that created it: tasks are created, resumed
// and cancelled there, and their completions run there. Its time-outs run
// on the scheduler, which runs tasks on that thread.
class URLSession : public std::enable_shared_from_this<URLSession> {
public:
    static std::shared_ptr<URLSession> make(URLSessionConfiguration configuration,
                                            Scheduler& scheduler = QtScheduler::shared());
    ~URLSession();

    const URLSessionConfiguration& configuration() const { return configuration_; }
    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request, DataTaskCompletion completion);
    // Cancels every outstanding task; later tasks fail with the cancelled error.
    void invalidateAndCancel();
    std::size_t outstandingTaskCount() const;

private:
    template <typename Derived>
    class Task;
    class NetworkTask;
    class ProtocolTask;
    template <typename Derived>
    friend class Task;
    friend class NetworkTask;
    friend class ProtocolTask;

    URLSession(URLSessionConfiguration configuration, Scheduler& scheduler);
    void taskFinished(URLSessionDataTask* task);
    bool routesThroughGate() const;
    HttpClient& network();

    URLSessionConfiguration configuration_;
    Scheduler& scheduler_;
    std::unique_ptr<HttpClient> network_;
    std::vector<std::shared_ptr<URLSessionDataTask>> outstanding_;
    bool invalidated_ = false;
};

}  // namespace zembo

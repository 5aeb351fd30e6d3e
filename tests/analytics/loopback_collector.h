/*
 * Runs an httplib server on its own thread on a free loopback port and records each request under
 * a mutex. An answer can be held until release() or destruction, and status and emptyBody script
 * what comes back. waitUntil and spinFor run the Qt event loop in short slices, so the client's
 * queued work proceeds while a test waits.
 */
#pragma once

// A loopback HTTP collector for the analytics tests: records every request
// and answers with a scripted status.

#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace zembo::testing {

struct CollectedRequest {
    std::string method;
    std::string path;
    std::string query;
    httplib::Headers headers;
    std::string body;

    // Header names are compared without regard to case, as HTTP treats them.
    bool hasHeader(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (QString::fromStdString(key).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        return false;
    }
    // Parses without exceptions: an invalid body gives a discarded value instead of throwing.
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

class LoopbackCollector {
public:
    LoopbackCollector() {
        // Each connection serves one request and is then closed.
        server_.set_keep_alive_max_count(1);
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                // The query is taken raw from the target, still percent-encoded, so tests can
                // check the encoding as sent.
                CollectedRequest recorded{request.method, request.path, {}, request.headers, request.body};
                if (auto mark = request.target.find('?'); mark != std::string::npos) {
                    recorded.query = request.target.substr(mark + 1);
                }
                requests_.push_back(std::move(recorded));
            }
            {
                std::unique_lock lock(mutex_);
                // The request is recorded before the wait, so count() already sees a held request.
                released_.wait(lock, [this] { return !hold_ || stopping_; });
            }
            // The status is read after the hold, so a change made while an answer waits still
            // applies.
            response.status = status.load();
            if (!emptyBody.load()) {
                response.set_content("{\"status\":1}", "application/json");
            }
        };
        server_.Post(".*", handler);
        server_.Get(".*", handler);
        // The port is bound before the thread starts, so baseURL() is valid as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the server runs would be lost and join() would hang.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackCollector() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }

    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    std::vector<CollectedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }

    // Answers wait while held.
    void hold() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            hold_ = false;
        }
        released_.notify_all();
    }

    std::atomic<int> status{200};
    std::atomic<bool> emptyBody{false};

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<CollectedRequest> requests_;
    std::condition_variable released_;
    bool hold_ = false;
    bool stopping_ = false;
};

// Runs the event loop until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before any waiting, so one that already holds returns at once. Each
    // slice runs events for up to 10 ms and then sleeps 1 ms.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for a while (to show that nothing happens).
inline void spinFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

}  // namespace zembo::testing

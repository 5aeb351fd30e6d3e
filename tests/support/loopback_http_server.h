#pragma once

// A scripted HTTP server on 127.0.0.1 for tests: it records every request
// (method, path, query, headers, body) and answers with a scripted status,
// body, headers and delay, or stalls until released. Web services are never
// reached from tests; point the service's address at baseURL() instead.
//
// Header-only, built on cpp-httplib. The test's CMakeLists links it with:
//   find_package(PkgConfig REQUIRED)
//   pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
//   zembo_add_test(... LIBS ... PkgConfig::CPP_HTTPLIB)

#include <httplib.h>

#include <QString>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zembo::testing {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;  // the raw text after "?", empty when there is none
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (case-insensitive), if any.
    std::optional<std::string> header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                })) {
                return value;
            }
        }
        return std::nullopt;
    }
};

struct ScriptedResponse {
    int status = 200;
    std::string body = {};
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers = {};
    // Waits this long before answering.
    std::chrono::milliseconds delay{0};
    // Never answers, until releaseStalls() or the server stops.
    bool stall = false;
    // When not 0: `body` and then filler bytes, this many in all, sent in
    // chunks with no announced length (a client cannot tell the size in
    // advance, and an image body stays readable however long it gets).
    std::size_t streamedBytes = 0;
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer() {
        // One request per connection, so stopping never waits on an idle
        // keep-alive connection.
        server_.set_keep_alive_max_count(1);
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            handle(request, response);
        };
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        server_.Put(".*", handler);
        server_.Patch(".*", handler);
        server_.Delete(".*", handler);
        server_.Options(".*", handler);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing until the accept loop runs, so wait for it.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~LoopbackHttpServer() {
        releaseStalls();
        server_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    // The answer for every request to this path (any method).
    void setResponse(const std::string& path, ScriptedResponse response) {
        std::lock_guard lock(mutex_);
        fixed_[path] = std::move(response);
    }
    // Answers used once each, in order, before the path's fixed answer.
    void queueResponse(const std::string& path, ScriptedResponse response) {
        std::lock_guard lock(mutex_);
        queued_[path].push_back(std::move(response));
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t requestCount() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    std::vector<RecordedRequest> requestsTo(const std::string& path) const {
        std::lock_guard lock(mutex_);
        std::vector<RecordedRequest> out;
        for (const auto& request : requests_) {
            if (request.path == path) {
                out.push_back(request);
            }
        }
        return out;
    }

    // Lets every stalled request go; they answer with their scripted status.
    void releaseStalls() {
        std::lock_guard lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }

private:
    void handle(const httplib::Request& request, httplib::Response& response) {
        ScriptedResponse script;
        {
            std::unique_lock lock(mutex_);
            RecordedRequest recorded;
            recorded.method = request.method;
            recorded.path = request.path;
            const auto mark = request.target.find('?');
            if (mark != std::string::npos) {
                recorded.query = request.target.substr(mark + 1);
            }
            for (const auto& [key, value] : request.headers) {
                recorded.headers.emplace_back(key, value);
            }
            recorded.body = request.body;
            requests_.push_back(std::move(recorded));

            auto queued = queued_.find(request.path);
            if (queued != queued_.end() && !queued->second.empty()) {
                script = std::move(queued->second.front());
                queued->second.pop_front();
            } else if (auto fixed = fixed_.find(request.path); fixed != fixed_.end()) {
                script = fixed->second;
            } else {
                script.status = 404;
                script.body = "not found";
                script.contentType = "text/plain";
            }
            if (script.stall) {
                wake_.wait(lock, [this] { return released_; });
            } else if (script.delay.count() > 0) {
                wake_.wait_for(lock, script.delay, [this] { return released_; });
            }
        }
        response.status = script.status;
        for (const auto& [key, value] : script.headers) {
            response.set_header(key, value);
        }
        if (script.streamedBytes > 0) {
            const std::size_t length = std::max(script.streamedBytes, script.body.size());
            response.set_chunked_content_provider(
                script.contentType, [length, head = script.body](std::size_t offset, httplib::DataSink& sink) {
                    static const std::string filler(64 * 1024, 'x');
                    const bool inHead = offset < head.size();
                    const char* data = inHead ? head.data() + offset : filler.data();
                    const std::size_t size = std::min(inHead ? head.size() - offset : filler.size(), length - offset);
                    // A client that hung up ends the stream.
                    if (!sink.write(data, size)) {
                        return false;
                    }
                    if (offset + size >= length) {
                        sink.done();
                    }
                    return true;
                });
        } else if (!script.body.empty()) {
            response.set_content(script.body, script.contentType);
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::map<std::string, ScriptedResponse> fixed_;
    std::map<std::string, std::deque<ScriptedResponse>> queued_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace zembo::testing

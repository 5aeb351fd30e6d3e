#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace zembo {

// A scripted departure from the normal answer. A rule applies to a request
// when every field it sets matches; the first matching rule wins.
struct SpeedTestServerRule {
    std::string path;               // "/cdn-cgi/trace", "/__down" or "/__up"
    std::optional<int> connection;  // only requests whose `connection` item has this value
    std::optional<int> nth;         // only the nth request (from 1) to the path
    int status = 200;
    bool stall = false;        // hold the answer until releaseStalls() or stop()
    bool emptyBody = false;    // a 2xx answer without a body
    double holdSeconds = 0.0;  // hold this answer longer than the others

    // "path=/__down,connection=2,status=503", "path=/cdn-cgi/trace,nth=3,stall",
    // keys path, connection, nth, status, stall, empty, hold (seconds).
    static std::optional<SpeedTestServerRule> parse(const std::string& text);
};

struct SpeedTestServerOptions {
    double delaySeconds = 0.0;  // every answer is held this long (added latency)
    std::vector<SpeedTestServerRule> rules;
    std::int64_t maxDownloadBytes = 1'000'000'000;
};

// What the server saw of one request.
struct SpeedTestServerLogEntry {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;  // in the order sent, decoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::int64_t bodyBytes = 0;
    bool bodyAllA5 = true;  // every body byte was 0xA5 (true for no body)
    int pathIndex = 0;      // 1 for the first request to this path
    int status = 0;         // the status it was (or will be) answered with

    std::string queryString() const;                                   // "name=value&..." in order
    std::optional<std::string> header(const std::string& name) const;  // case-insensitive
    std::optional<std::string> queryValue(const std::string& name) const;
    std::string toJson() const;  // one line
};

// A stand-in for the speed-test service on a local address: "/cdn-cgi/trace"
// answers a short text, "/__down?bytes=N" N zero bytes, "/__up" swallows an
// octet-stream body. Each answer can be held for a set time, and rules
// script failures. Serves on its own threads; safe to read from any thread.
class SpeedTestServer {
public:
    explicit SpeedTestServer(SpeedTestServerOptions options = {});
    ~SpeedTestServer();
    SpeedTestServer(const SpeedTestServer&) = delete;
    SpeedTestServer& operator=(const SpeedTestServer&) = delete;

    // Port 0 picks a free port. False when the address cannot be bound.
    bool start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();
    int port() const { return port_; }
    std::string baseURL() const;

    void setOptions(SpeedTestServerOptions options);
    void releaseStalls();
    // Called for every request as it is logged (from a server thread).
    void setLogSink(std::function<void(const SpeedTestServerLogEntry&)> sink);

    std::vector<SpeedTestServerLogEntry> log() const;
    std::vector<SpeedTestServerLogEntry> log(const std::string& path) const;
    void clearLog();

private:
    struct Decision {
        int status = 200;
        bool stall = false;
        bool emptyBody = false;
        double holdSeconds = 0.0;
        int pathIndex = 0;
    };
    Decision decide(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query);
    void record(SpeedTestServerLogEntry entry);
    void hold(const Decision& decision);
    void install();

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string host_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    SpeedTestServerOptions options_;
    std::vector<SpeedTestServerLogEntry> log_;
    std::vector<std::pair<std::string, int>> pathCounts_;
    std::function<void(const SpeedTestServerLogEntry&)> sink_;
    std::uint64_t stallGeneration_ = 0;
    bool stopping_ = false;
};

}  // namespace zembo

/*
 * Serves scripted HTTP answers on cpp-httplib for three paths: a trace text, a download of zero
 * bytes of a requested length, and an upload that is counted and checked. Every request takes the
 * same path. Its log entry is built from the request, decide counts it per path and picks the
 * first matching rule, and settle records it, holds it and fills in any error status. The handler
 * then writes the body. Options, the log, the per-path counts, the stall generation and the
 * stopping flag are shared by worker threads under mutex_, and wake_ ends waits early. start binds
 * and runs the listen loop on its own thread; stop wakes every wait and joins that thread.
 */
#include "speed_test_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>

namespace zembo {
namespace {

constexpr const char* kTracePath = "/cdn-cgi/trace";
constexpr const char* kDownloadPath = "/__down";
constexpr const char* kUploadPath = "/__up";

// Decodes form encoding: '+' becomes a space, and '%' followed by two hex digits becomes that
// byte. A '%' without two hex digits after it is kept as written, so "50%" stays "50%".
std::string percentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The query items in the order the client wrote them (the library's own
// parameter map sorts them).
std::vector<std::pair<std::string, std::string>> orderedQuery(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> items;
    const auto mark = target.find('?');
    if (mark == std::string::npos) {
        return items;
    }
    // Parts are split on '&' and empty ones are skipped. A part without '=' becomes a key with an
    // empty value, so "a&&b=1" gives (a, "") and (b, "1").
    std::stringstream stream(target.substr(mark + 1));
    std::string part;
    while (std::getline(stream, part, '&')) {
        if (part.empty()) {
            continue;
        }
        const auto eq = part.find('=');
        if (eq == std::string::npos) {
            items.emplace_back(percentDecode(part), std::string());
        } else {
            items.emplace_back(percentDecode(part.substr(0, eq)), percentDecode(part.substr(eq + 1)));
        }
    }
    return items;
}

std::optional<std::string> findValue(const std::vector<std::pair<std::string, std::string>>& items,
                                     const std::string& name, bool ignoreCase) {
    // The first matching key wins, so a repeated name yields its first occurrence. Headers are
    // looked up ignoring case, query names exactly.
    for (const auto& [key, value] : items) {
        const bool same = ignoreCase ? (key.size() == name.size() &&
                                        std::equal(key.begin(), key.end(), name.begin(),
                                                   [](char a, char b) {
                                                       return std::tolower(static_cast<unsigned char>(a)) ==
                                                              std::tolower(static_cast<unsigned char>(b));
                                                   }))
                                     : key == name;
        if (same) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<long long> parseInteger(const std::string& text) {
    // At most 18 digits keeps the value below the largest long long, so the loop cannot overflow.
    // Signs, spaces and an empty string are refused.
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string jsonEscape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

// 204 and 205 answers end with their headers; a body would be read as the
// start of the next answer on the connection.
bool mayHaveBody(int status) { return status != 204 && status != 205; }

const char* statusText(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Error";
    }
}

}  // namespace

// Reads comma-separated key=value parts; the flags stall and empty ignore any value, and a
// repeated key keeps its last value. An unknown key, a hold without a leading number, a number
// that is not plain digits or is above one million, or a missing path refuses the whole rule.
// "path=/__down,nth=3,stall" gives path /__down, nth 3 and stall set.
std::optional<SpeedTestServerRule> SpeedTestServerRule::parse(const std::string& text) {
    SpeedTestServerRule rule;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        const auto eq = part.find('=');
        const std::string key = part.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : part.substr(eq + 1);
        if (key == "path") {
            rule.path = value;
        } else if (key == "stall") {
            rule.stall = true;
        } else if (key == "empty") {
            rule.emptyBody = true;
        } else if (key == "hold") {
            try {
                // stod reads the leading number; when there is none it throws, and the rule is
                // refused.
                rule.holdSeconds = std::stod(value);
            } catch (...) {
                return std::nullopt;
            }
        } else if (key == "connection" || key == "nth" || key == "status") {
            const auto number = parseInteger(value);
            if (!number || *number > 1'000'000) {
                return std::nullopt;
            }
            if (key == "connection") {
                rule.connection = static_cast<int>(*number);
            } else if (key == "nth") {
                rule.nth = static_cast<int>(*number);
            } else {
                rule.status = static_cast<int>(*number);
            }
        } else {
            return std::nullopt;
        }
    }
    if (rule.path.empty()) {
        return std::nullopt;
    }
    return rule;
}

std::string SpeedTestServerLogEntry::queryString() const {
    std::string out;
    // Rebuilt from the decoded items in the client's order, without encoding them again.
    for (const auto& [key, value] : query) {
        if (!out.empty()) {
            out += '&';
        }
        out += key + "=" + value;
    }
    return out;
}

std::optional<std::string> SpeedTestServerLogEntry::header(const std::string& name) const {
    return findValue(headers, name, true);
}

std::optional<std::string> SpeedTestServerLogEntry::queryValue(const std::string& name) const {
    return findValue(query, name, false);
}

// Built by hand, with every string passed through jsonEscape. Headers become an object in the
// order they were kept, so a repeated header name appears twice as a key.
std::string SpeedTestServerLogEntry::toJson() const {
    std::string out = "{\"method\":\"" + jsonEscape(method) + "\",\"path\":\"" + jsonEscape(path) + "\",\"query\":\"" +
                      jsonEscape(queryString()) + "\",\"status\":" + std::to_string(status) +
                      ",\"pathIndex\":" + std::to_string(pathIndex) + ",\"bodyBytes\":" + std::to_string(bodyBytes) +
                      ",\"bodyAllA5\":" + (bodyAllA5 ? "true" : "false") + ",\"headers\":{";
    bool first = true;
    for (const auto& [key, value] : headers) {
        out += (first ? "\"" : ",\"") + jsonEscape(key) + "\":\"" + jsonEscape(value) + "\"";
        first = false;
    }
    return out + "}}";
}

SpeedTestServer::SpeedTestServer(SpeedTestServerOptions options) : options_(std::move(options)) {}

// Stopping in the destructor wakes held requests and joins the listen thread before the members
// they use are destroyed.
SpeedTestServer::~SpeedTestServer() { stop(); }

// Gives the host and port that start bound, including the port the system picked when start was
// given 0.
std::string SpeedTestServer::baseURL() const { return "http://" + host_ + ":" + std::to_string(port_); }

void SpeedTestServer::setOptions(SpeedTestServerOptions options) {
    std::lock_guard lock(mutex_);
    options_ = std::move(options);
}

void SpeedTestServer::setLogSink(std::function<void(const SpeedTestServerLogEntry&)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

// Raising the generation releases every request stalled at this moment, since each one waits for
// the generation to differ from the one it saw. Requests that stall afterwards wait again.
void SpeedTestServer::releaseStalls() {
    {
        std::lock_guard lock(mutex_);
        ++stallGeneration_;
    }
    wake_.notify_all();
}

std::vector<SpeedTestServerLogEntry> SpeedTestServer::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<SpeedTestServerLogEntry> SpeedTestServer::log(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<SpeedTestServerLogEntry> out;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(out), [&](const auto& e) { return e.path == path; });
    return out;
}

void SpeedTestServer::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
    // The per-path counts are reset too, so nth rules count again from the first request after the
    // clear.
    pathCounts_.clear();
}

// Runs under the lock, so requests on one path get the distinct indexes 1, 2, 3 in arrival order.
// Rules are tried in order, and the first whose path, nth and connection all match decides; its
// hold adds to the global delay. Under path=/__down,connection=2,status=503, a download with
// connection=2 gets 503. One with connection=1 or none falls through to later rules or the default
// decision.
SpeedTestServer::Decision SpeedTestServer::decide(const std::string& path,
                                                  const std::vector<std::pair<std::string, std::string>>& query) {
    std::lock_guard lock(mutex_);
    Decision decision;
    auto count = std::find_if(pathCounts_.begin(), pathCounts_.end(), [&](const auto& p) { return p.first == path; });
    if (count == pathCounts_.end()) {
        pathCounts_.emplace_back(path, 0);
        count = std::prev(pathCounts_.end());
    }
    decision.pathIndex = ++count->second;
    decision.holdSeconds = options_.delaySeconds;
    const auto connection = findValue(query, "connection", false);
    for (const auto& rule : options_.rules) {
        if (rule.path != path) {
            continue;
        }
        // A rule with no nth, or with no connection, matches any request on that count.
        if (rule.nth && *rule.nth != decision.pathIndex) {
            continue;
        }
        // The query value must be plain digits equal to the rule's number: connection=02 matches
        // 2, but connection=+2 does not.
        if (rule.connection && (!connection || parseInteger(*connection) != *rule.connection)) {
            continue;
        }
        decision.status = rule.status;
        decision.stall = rule.stall;
        decision.emptyBody = rule.emptyBody;
        decision.holdSeconds += rule.holdSeconds;
        break;
    }
    return decision;
}

void SpeedTestServer::record(SpeedTestServerLogEntry entry) {
    std::function<void(const SpeedTestServerLogEntry&)> sink;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(entry);
        sink = sink_;
    }
    // The sink is copied under the lock and called after the lock is released. A slow sink then
    // holds up no other request, and a sink that calls log() does not deadlock on the
    // non-recursive mutex.
    if (sink) {
        sink(entry);
    }
}

void SpeedTestServer::hold(const Decision& decision) {
    std::unique_lock lock(mutex_);
    if (decision.holdSeconds > 0) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(decision.holdSeconds));
        // Sleep to within 3 ms of the end, then spin: a timed sleep in a
        // virtual machine can overshoot by milliseconds, which would read
        // as latency the link does not have.
        wake_.wait_until(lock, until - std::chrono::milliseconds(3), [this] { return stopping_; });
        // The lock is released while spinning so other requests can take it. Each turn rechecks
        // stopping_ under a brief lock, so stop() cuts the hold short.
        lock.unlock();
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
            std::lock_guard check(mutex_);
            if (stopping_) {
                break;
            }
        }
        lock.lock();
    }
    if (decision.stall) {
        // The generation is read under the lock before waiting, so a releaseStalls() from this
        // point on wakes the request. The wait ends on stop, on release or after two minutes,
        // whichever comes first.
        const auto generation = stallGeneration_;
        wake_.wait_for(lock, std::chrono::minutes(2),
                       [this, generation] { return stopping_ || stallGeneration_ != generation; });
    }
}

void SpeedTestServer::install() {
    auto& server = *server_;
    // Every kept-alive connection holds a worker, and stalled answers hold
    // theirs: more than the library's default of one per core.
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    // Headers and body leave in separate writes: without this, Nagle's
    // algorithm and the peer's delayed ACK add 40 ms to small answers.
    server.set_tcp_nodelay(true);
    // Allows practically unlimited requests per kept-alive connection. The body size has no cap,
    // so uploads of any length are read.
    server.set_keep_alive_max_count(1'000'000);
    server.set_keep_alive_timeout(30);
    server.set_read_timeout(30, 0);
    server.set_write_timeout(30, 0);
    server.set_payload_max_length(std::numeric_limits<std::size_t>::max());

    // Copies the request into a log entry, leaving out the connection's address and port entries
    // from the header map.
    const auto entryFor = [](const httplib::Request& req) {
        SpeedTestServerLogEntry entry;
        entry.method = req.method;
        entry.path = req.path;
        entry.query = orderedQuery(req.target);
        for (const auto& [key, value] : req.headers) {
            if (key != "REMOTE_ADDR" && key != "REMOTE_PORT" && key != "LOCAL_ADDR" && key != "LOCAL_PORT") {
                entry.headers.emplace_back(key, value);
            }
        }
        return entry;
    };
    // Every answer: log the request with its decision, hold it as scripted,
    // and answer a non-success status with its text. True when the handler
    // goes on to send a successful answer.
    const auto settle = [this](SpeedTestServerLogEntry& entry, const Decision& decision, httplib::Response& res) {
        entry.pathIndex = decision.pathIndex;
        entry.status = decision.status;
        // The request is logged before the hold, so a test sees a stalled request in the log while
        // it is still waiting.
        record(entry);
        hold(decision);
        res.status = decision.status;
        // Any status outside 200-299 ends the request here, with its status text as the body.
        if (decision.status < 200 || decision.status > 299) {
            res.set_content(std::string(statusText(decision.status)) + "\n", "text/plain");
            return false;
        }
        return true;
    };

    server.Get(kTracePath, [this, entryFor, settle](const httplib::Request& req, httplib::Response& res) {
        auto entry = entryFor(req);
        const Decision decision = decide(entry.path, entry.query);
        if (!settle(entry, decision, res)) {
            return;
        }
        // A rule's 204 or 205, or its empty flag, sends the headers alone.
        if (decision.emptyBody || !mayHaveBody(decision.status)) {
            return;
        }
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        char ts[64];
        std::snprintf(ts, sizeof ts, "%.3f", now);
        // Key=value lines filled from the Host and User-Agent headers, the peer address, the
        // current time to the millisecond and the request's HTTP version; the other lines are
        // fixed.
        std::string body = "fl=0f0\nh=" + req.get_header_value("Host") + "\nip=" + req.remote_addr + "\nts=" + ts +
                           "\nvisit_scheme=http\nuag=" + req.get_header_value("User-Agent") +
                           "\ncolo=LCL\nsliver=none\nhttp=http/" + (req.version == "HTTP/1.0" ? "1.0" : "1.1") +
                           "\nloc=ZZ\ntls=off\nsni=off\nwarp=off\ngateway=off\nrbi=off\nkex=none\n";
        // Served through a provider, which the library never compresses:
        // compressing a short text would add its own delay to every probe.
        auto text = std::make_shared<std::string>(std::move(body));
        // The shared_ptr keeps the text alive inside the provider until the library has written
        // it. Each call writes the slice at the offset the library asks for.
        res.set_content_provider(text->size(), "text/plain; charset=UTF-8",
                                 [text](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     return sink.write(text->data() + offset, length);
                                 });
    });

    server.Get(kDownloadPath, [this, entryFor, settle](const httplib::Request& req, httplib::Response& res) {
        auto entry = entryFor(req);
        Decision decision = decide(entry.path, entry.query);
        const auto bytesText = findValue(entry.query, "bytes", false);
        // Spelled out: the conditional form trips GCC's maybe-uninitialized
        // warning on std::optional at -O2.
        std::int64_t bytes = -1;
        if (bytesText) {
            // A missing bytes parameter, or one that is not plain digits, becomes -1. Under a
            // success status, -1 or a size above maxDownloadBytes turns the answer into 400 below.
            bytes = parseInteger(*bytesText).value_or(-1);
        }
        std::int64_t limit;
        {
            std::lock_guard lock(mutex_);
            limit = options_.maxDownloadBytes;
        }
        if (decision.status >= 200 && decision.status <= 299 && (bytes < 0 || bytes > limit)) {
            decision.status = 400;
        }
        if (!settle(entry, decision, res)) {
            return;
        }
        // bytes=0 sends a success with no body.
        if (decision.emptyBody || bytes == 0 || !mayHaveBody(decision.status)) {
            return;
        }
        // One static 256 KiB block of zeros serves every download. Each call writes at most that
        // much, and the library keeps asking until the full byte count has gone out.
        static const std::string zeros(256 * 1024, '\0');
        res.set_content_provider(static_cast<std::size_t>(bytes), "application/octet-stream",
                                 [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                     return sink.write(zeros.data(), std::min(length, zeros.size()));
                                 });
    });

    server.Post(kUploadPath, [this, entryFor, settle](const httplib::Request& req, httplib::Response& res,
                                                      const httplib::ContentReader& reader) {
        auto entry = entryFor(req);
        // The body is read to its end before decide, so the entry holds the byte count and whether
        // every byte was 0xA5. Once a chunk holds any other byte, the flag stays false.
        reader([&entry](const char* data, std::size_t length) {
            entry.bodyBytes += static_cast<std::int64_t>(length);
            if (entry.bodyAllA5) {
                entry.bodyAllA5 =
                    std::all_of(data, data + length, [](char c) { return static_cast<unsigned char>(c) == 0xA5; });
            }
            return true;
        });
        // A successful upload has no body; settle alone sets its status.
        const Decision decision = decide(entry.path, entry.query);
        if (!settle(entry, decision, res)) {
            return;
        }
    });
}

bool SpeedTestServer::start(const std::string& host, int port) {
    // Stopping first lets start be called again on a server that is already running.
    stop();
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    server_ = std::make_unique<httplib::Server>();
    install();
    host_ = host;
    if (port == 0) {
        // With port 0 the system picks a free port and port_ records it; a result that is not
        // positive means binding failed.
        port_ = server_->bind_to_any_port(host);
        if (port_ <= 0) {
            server_.reset();
            return false;
        }
    } else if (!server_->bind_to_port(host, port)) {
        server_.reset();
        return false;
    } else {
        port_ = port;
    }
    // The thread gets the raw server pointer. stop joins the thread before resetting server_, so
    // the pointer outlives the loop.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() before the loop runs would be missed and leave it running forever.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void SpeedTestServer::stop() {
    if (!server_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set and the waiters woken before the library stops, so handlers in a hold
        // or stall return and the workers can finish.
        stopping_ = true;
    }
    wake_.notify_all();
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
    server_.reset();
}

}  // namespace zembo

#pragma once

#include "net/http_types.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <functional>

namespace zembo {

// Reads one HTTP/1.x answer from a connection's bytes as they arrive: the
// status and headers, then the body by its framing (announced length,
// chunks, or up to the close), whose bytes it hands on without the framing
// and without keeping them. Interim 1xx answers are passed over. The head
// is bounded, so a peer that is not an HTTP server cannot make it grow
// without end.
class HttpAnswerReader {
public:
    enum class State { reading, complete, malformed };

    static constexpr qsizetype kMaxLineBytes = 8 * 1024;
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    // Takes each piece of the body as it passes.
    using BodySink = std::function<void(const char* data, qsizetype size)>;

    // Takes the bytes that follow the ones before and returns how many of
    // them it used. It stops right after the final head, so the caller can
    // look at the head before the body's first byte; and once the answer is
    // complete the rest of the bytes are not its own.
    qsizetype feed(const char* data, qsizetype size, const BodySink& body = {});
    // The peer closed the connection: an answer whose body runs to the
    // close is complete now; any other that is not is malformed.
    void close();

    State state() const { return state_; }
    bool started() const { return started_; }
    // The final head (not an interim one) has been read.
    bool headComplete() const { return headComplete_; }
    int status() const { return status_; }
    // The final answer's header lines, in order, as sent.
    const HttpHeaders& headers() const { return headers_; }
    // The answer allows the connection to carry a next request.
    bool keepsConnection() const { return keepAlive_ && framing_ != Framing::untilClose; }

private:
    enum class Phase { head, fixedBody, chunkSize, chunkData, chunkEnd, trailer, untilClose, done };
    enum class Framing { none, length, chunked, untilClose };

    // A whole line (without its line break) of the head, a chunk size or a trailer.
    void takeLine(const QByteArray& line);
    void takeHeadLine(const QByteArray& line);
    void endHead();
    void fail() {
        state_ = State::malformed;
        phase_ = Phase::done;
    }
    void finish() {
        state_ = State::complete;
        phase_ = Phase::done;
    }

    State state_ = State::reading;
    Phase phase_ = Phase::head;
    Framing framing_ = Framing::none;
    QByteArray line_;
    HttpHeaders headers_;
    qsizetype headBytes_ = 0;
    bool started_ = false;
    bool statusSeen_ = false;
    bool headComplete_ = false;
    bool http10_ = false;
    bool keepAlive_ = false;
    bool closeAsked_ = false;
    bool keepAliveAsked_ = false;
    bool transferCoded_ = false;  // a Transfer-Encoding header came
    bool chunked_ = false;        // ... and its last coding is "chunked"
    int status_ = 0;
    std::int64_t announcedLength_ = -1;
    std::int64_t remaining_ = 0;
};

}  // namespace zembo

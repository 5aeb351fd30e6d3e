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
// and without keeping them. Interim 1xx answers are passed over. Every
// byte that is not the body counts toward a bound, so a peer that is not an
// HTTP server cannot keep it reading without end: the head, interim answers
// included, and the trailers are bounded like a head (64 KiB, 8 KiB a line),
// a chunk's size line (extensions included) like a header line, and the
// whole framing of a body (size lines, line breaks, trailers) by the
// framing bound the reader is made with.
class HttpAnswerReader {
public:
    enum class State { reading, complete, malformed };

    static constexpr qsizetype kMaxLineBytes = 8 * 1024;
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    // The framing a body whose own bound is `maxBodyBytes` may bring: as
    // much again as the body, and a head's worth for a small one.
    static constexpr qint64 framingBoundFor(qint64 maxBodyBytes) { return maxBodyBytes + kMaxHeadBytes; }

    explicit HttpAnswerReader(qint64 maxFramingBytes = kMaxHeadBytes) : maxFramingBytes_(maxFramingBytes) {}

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

    qint64 maxFramingBytes_;
    qint64 framingBytes_ = 0;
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

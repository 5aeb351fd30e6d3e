/*
 * Parses one HTTP/1.x answer as a state machine over phase_. feed splits the line phases (head,
 * chunk size, chunk end, trailer) into lines, keeping a partial line in line_ across calls. It
 * passes body bytes straight to the sink. takeLine hands head lines to takeHeadLine and handles
 * the chunk lines itself. endHead picks the framing from the status, Transfer-Encoding and
 * Content-Length. fail and finish both set phase done, which ends feed's loop. After the final
 * head the caller must call feed again with the bytes not yet used, and call close when the peer
 * closes.
 */
#include "net/http_answer_reader.h"

#include <QList>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace zembo {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits only, at most 18 of them (so the value fits), else -1.
std::int64_t parseDecimal(const QByteArray& text) {
    // Eighteen nines stay below 2^63, so toLongLong cannot overflow. Signs and blanks fail the
    // digit test, while leading zeros pass.
    if (text.isEmpty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), isDigit)) {
        return -1;
    }
    return text.toLongLong();
}

// A chunk's size: hexadecimal digits before any extension, at most 10 of
// them (a terabyte), else -1.
std::int64_t parseChunkSize(const QByteArray& line) {
    // Anything after ';' is an extension and is ignored: "1a;x=y" gives 26.
    const qsizetype extension = line.indexOf(';');
    const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
    // At most ten hex digits keep the size below 2^40. "0x10" fails because 'x' is not a hex
    // digit.
    if (digits.isEmpty() || digits.size() > 10 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        })) {
        return -1;
    }
    bool ok = false;
    const std::int64_t size = digits.toLongLong(&ok, 16);
    return ok ? size : -1;
}

}  // namespace

qsizetype HttpAnswerReader::feed(const char* data, qsizetype size, const BodySink& body) {
    // Any non-empty input marks the answer as started, even input that proves malformed.
    if (size > 0) {
        started_ = true;
    }
    qsizetype used = 0;
    while (used < size && phase_ != Phase::done) {
        const qsizetype available = size - used;
        switch (phase_) {
            case Phase::fixedBody:
            case Phase::chunkData: {
                // remaining_ may exceed what arrived: with 100 left and 40 available, 40 go to the
                // sink and 60 remain.
                const qsizetype take = static_cast<qsizetype>(std::min<std::int64_t>(remaining_, available));
                if (body) {
                    body(data + used, take);
                }
                used += take;
                remaining_ -= take;
                if (remaining_ == 0) {
                    if (phase_ == Phase::fixedBody) {
                        finish();
                    } else {
                        phase_ = Phase::chunkEnd;
                    }
                }
                break;
            }
            // This phase ends only through close().
            case Phase::untilClose:
                if (body) {
                    body(data + used, available);
                }
                used = size;
                break;
            default: {
                // In a line phase the bytes up to and including '\n' are taken. Without a line
                // break, the rest is kept as part of a line still open.
                const void* lineBreak = std::memchr(data + used, '\n', static_cast<std::size_t>(available));
                const qsizetype take = lineBreak ? static_cast<const char*>(lineBreak) - (data + used) + 1 : available;
                // The bound counts the line break and is checked before appending: with 8000 bytes
                // buffered, 200 more make 8200, which is over 8192 and fails.
                if (line_.size() + take > kMaxLineBytes) {
                    fail();
                    return used;
                }
                // headBytes_ is not reset between interim answers, so they share the head's 64
                // KiB.
                if (phase_ == Phase::head || phase_ == Phase::trailer) {
                    headBytes_ += take;
                    if (headBytes_ > kMaxHeadBytes) {
                        fail();
                        return used;
                    }
                }
                // Every line after the head, whether chunk size, chunk end or trailer, counts
                // toward the framing bound.
                if (phase_ != Phase::head) {
                    framingBytes_ += take;
                    if (framingBytes_ > maxFramingBytes_) {
                        fail();
                        return used;
                    }
                }
                line_.append(data + used, take);
                used += take;
                if (lineBreak) {
                    // A bare '\n' ends a line as well as "\r\n" does.
                    line_.chop(1);
                    if (line_.endsWith('\r')) {
                        line_.chop(1);
                    }
                    // line_ is emptied before takeLine so the next line starts fresh.
                    const QByteArray line = std::exchange(line_, QByteArray());
                    const bool inHead = !headComplete_;
                    takeLine(line);
                    if (inHead && headComplete_) {
                        return used;  // the caller looks at the head first
                    }
                }
                break;
            }
        }
    }
    return used;
}

void HttpAnswerReader::close() {
    if (phase_ == Phase::untilClose) {
        // An answer already complete or malformed keeps its state.
        finish();
    } else if (state_ == State::reading) {
        fail();
    }
}

void HttpAnswerReader::takeLine(const QByteArray& line) {
    switch (phase_) {
        case Phase::head: takeHeadLine(line); return;
        case Phase::chunkSize: {
            const std::int64_t size = parseChunkSize(line);
            if (size < 0) {
                fail();
            } else if (size == 0) {
                phase_ = Phase::trailer;
                headBytes_ = 0;  // the trailers are bounded as a head of their own
            } else {
                remaining_ = size;
                phase_ = Phase::chunkData;
            }
            return;
        }
        case Phase::chunkEnd:
            // Chunk data must be followed by an empty line; anything else there is malformed.
            if (line.isEmpty()) {
                phase_ = Phase::chunkSize;
            } else {
                fail();
            }
            return;
        case Phase::trailer:
            // Trailer lines other than the closing empty one are dropped and never reach headers_.
            if (line.isEmpty()) {
                finish();
            }
            return;
        // feed collects lines only in the head, chunk size, chunk end and trailer phases.
        default: return;
    }
}

void HttpAnswerReader::takeHeadLine(const QByteArray& line) {
    if (!statusSeen_) {
        // "HTTP/1.1 200 OK": a version of 1.x, a space, three digits, then
        // the end or a space before the reason.
        if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line[7]) || line[8] != ' ' ||
            !isDigit(line[9]) || !isDigit(line[10]) || !isDigit(line[11]) || (line.size() > 12 && line[12] != ' ')) {
            fail();
            return;
        }
        statusSeen_ = true;
        http10_ = line[7] == '0';
        status_ = line.mid(9, 3).toInt();
        // Three digits allow 000 to 999, but only 100 to 599 are accepted.
        if (status_ < 100 || status_ > 599) {
            fail();  // no HTTP status
        }
        return;
    }
    if (line.isEmpty()) {
        endHead();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // A line with no colon, or one that starts with a colon, has no header name.
    if (colon <= 0) {
        fail();
        return;
    }
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    // The name is kept in its sent case; only the comparisons use lower case.
    headers_.emplace_back(line.left(colon).trimmed(), value);
    if (name == "content-length") {
        const std::int64_t length = parseDecimal(value);
        // A repeated Content-Length must agree with the first: "10" then "10" passes, "10" then
        // "11" fails.
        if (length < 0 || (announcedLength_ >= 0 && announcedLength_ != length)) {
            fail();
            return;
        }
        announcedLength_ = length;
    } else if (name == "transfer-encoding") {
        transferCoded_ = true;
        // Only the last coding decides: "gzip, chunked" is chunked, "chunked, gzip" runs to the
        // close. A later Transfer-Encoding header replaces the decision.
        chunked_ = value.split(',').constLast().trimmed().toLower() == "chunked";
    } else if (name == "connection") {
        for (const QByteArray& token : value.split(',')) {
            const QByteArray option = token.trimmed().toLower();
            // Options add up across every Connection header.
            closeAsked_ = closeAsked_ || option == "close";
            keepAliveAsked_ = keepAliveAsked_ || option == "keep-alive";
        }
    }
}

void HttpAnswerReader::endHead() {
    if (status_ >= 100 && status_ < 200) {
        if (status_ == 101) {
            fail();  // nobody asked to switch protocols
            return;
        }
        // An interim answer: the real one follows, within what is left of
        // the head's bound, so a server that sends nothing but interim
        // answers is cut off as soon as one sending an endless head would be.
        statusSeen_ = transferCoded_ = chunked_ = closeAsked_ = keepAliveAsked_ = false;
        announcedLength_ = -1;
        headers_.clear();
        return;
    }
    headComplete_ = true;
    // HTTP/1.1 keeps the connection unless told "close", while HTTP/1.0 keeps it only when told
    // "keep-alive".
    keepAlive_ = !closeAsked_ && (!http10_ || keepAliveAsked_);
    if (status_ == 204 || status_ == 304) {
        // 204 and 304 carry no body, whatever length they announce.
        framing_ = Framing::none;
        finish();
    } else if (transferCoded_) {
        // A body coded otherwise than in chunks last runs to the close.
        framing_ = chunked_ ? Framing::chunked : Framing::untilClose;
        phase_ = chunked_ ? Phase::chunkSize : Phase::untilClose;
    } else if (announcedLength_ >= 0) {
        // This branch is reached only without Transfer-Encoding, so a Content-Length sent beside
        // one is ignored.
        framing_ = Framing::length;
        remaining_ = announcedLength_;
        phase_ = Phase::fixedBody;
        if (remaining_ == 0) {
            // A length of zero completes the answer without reading further.
            finish();
        }
    } else {
        framing_ = Framing::untilClose;
        phase_ = Phase::untilClose;
    }
}

}  // namespace zembo

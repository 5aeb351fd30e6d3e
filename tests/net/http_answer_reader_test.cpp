/*
 * Tests HttpAnswerReader, which frames one HTTP/1.x answer from bytes fed to it in pieces of any
 * size. read() drives one reader over a byte string: it gathers the body through a sink, counts
 * the bytes the reader took, and can then signal the connection's close. The table tests run each
 * case three ways: all at once, a byte at a time, and in small pieces. Each way must give the same
 * state, status, connection keeping and byte count, so framing never depends on where a piece
 * ends. The last test gives a reader an explicit bound and checks that chunk framing counts toward
 * it.
 */
#include "net/http_answer_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zembo {
namespace {

using State = HttpAnswerReader::State;

// What read() found once it stopped feeding. Status, keeps and headers are read whatever the
// state, so each test compares only those the case makes meaningful.
struct Outcome {
    State state;
    int status;
    bool keeps;
    qsizetype used;  // bytes that belonged to the answer
    std::string body;
    HttpHeaders headers;
};

// Feeds the bytes in pieces of the given size (0: all at once), then the
// close when asked.
Outcome read(const std::string& bytes, qsizetype piece, bool closeAfter) {
    // A fresh reader for every call, so nothing carries over between cases or between piece sizes.
    HttpAnswerReader reader;
    std::string body;
    // The sink appends each body byte the reader hands on; the second test checks that framing,
    // such as chunk size lines, never reaches it.
    const auto sink = [&](const char* data, qsizetype size) { body.append(data, static_cast<std::size_t>(size)); };
    qsizetype used = 0;
    const qsizetype size = static_cast<qsizetype>(bytes.size());
    // The loop ends once the reader leaves State::reading, so bytes after a complete or malformed
    // answer are never fed and never counted in used.
    for (qsizetype at = 0; at < size && reader.state() == State::reading;) {
        // Piece 0 takes the rest of the input in one go; otherwise the last piece is cut short,
        // e.g. 10 bytes in pieces of 7 gives 7, then 3.
        const qsizetype take = piece == 0 ? size - at : std::min(piece, size - at);
        // The reader stops after the head: the rest of the piece goes again.
        for (qsizetype fed = 0; fed < take && reader.state() == State::reading;) {
            // feed() returns how many bytes it consumed, which may be fewer than offered; the rest
            // of the piece is offered again from where it stopped.
            const qsizetype n = reader.feed(bytes.data() + at + fed, take - fed, sink);
            // A reader still in State::reading must consume something on each call; otherwise the
            // inner loop would offer the same bytes forever.
            EXPECT_TRUE(n > 0 || reader.state() != State::reading);
            // Nothing consumed means the state has changed, so this piece is dropped and the outer
            // loop stops on the new state.
            if (n == 0) {
                break;
            }
            fed += n;
            used += n;
        }
        // at moves past the whole piece even when the reader stopped partway, but the state check
        // then ends the loop, so used keeps the true count.
        at += take;
    }
    // close() tells the reader no more bytes will come. A body that runs to the close then
    // completes, and an answer cut short becomes malformed.
    if (closeAfter) {
        reader.close();
    }
    return {reader.state(), reader.status(), reader.keepsConnection(), used, body, reader.headers()};
}

TEST(HttpAnswerReaderTest, FramesEachAnswerAlikeWhateverPiecesItArrivesIn) {
    // Past a head's bound: header lines, interim answers, trailers, the
    // size lines of one-byte chunks that carry long extensions.
    const auto pastTheHeadBound = [](std::string start, const std::string& piece) {
        // Appends whole pieces until the text is past 70 KiB, comfortably above the 64 KiB head
        // bound the client tests describe.
        while (start.size() <= 70 * 1024) {
            start += piece;
        }
        return start;
    };
    const std::string manyHeaders =
        pastTheHeadBound("HTTP/1.1 200 OK\r\n", "X-Filler: 0123456789012345678901234567890123456789\r\n");
    // The head of a chunked answer. The trailer and extension cases build their bodies on it.
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // One row of expectations that every piece size must agree on; keeps and used are compared
    // only for complete answers.
    struct Case {
        const char* name;
        std::string bytes;
        bool closeAfter;
        State state;
        int status;
        bool keeps;
        std::optional<qsizetype> used;  // default: every byte
    };
    // In "bytes after the answer are not its own", 17 bytes of status line, 19 of Content-Length
    // line, 2 of blank line and 2 of body make 40, so the trailing "HTTP" stays unread.
    const std::vector<Case> cases = {
        {"announced length",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
         false,
         State::complete,
         200,
         true,
         {}},
        {"bytes after the answer are not its own", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP", false,
         State::complete, 200, true, 40},
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\nA\r\n0123456789\r\n0\r\n"
         "Trailer-Field: a\r\n\r\n",
         false,
         State::complete,
         200,
         true,
         {}},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 0\n\n", false, State::complete, 200, true, {}},
        {"close asked",
         "HTTP/1.1 200 OK\r\nConnection: Keep-Alive, close\r\nContent-Length: 0\r\n\r\n",
         false,
         State::complete,
         200,
         false,
         {}},
        {"HTTP/1.0 closes", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false, State::complete, 200, false, {}},
        {"HTTP/1.0 kept when asked",
         "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n",
         false,
         State::complete,
         200,
         true,
         {}},
        {"interim answers passed over",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n",
         false,
         State::complete,
         201,
         true,
         {}},
        {"no body on 204", "HTTP/1.1 204 No Content\r\n\r\n", false, State::complete, 204, true, {}},
        {"error status is still an answer",
         "HTTP/1.1 503 Busy\r\nContent-Length: 4\r\n\r\nbusy",
         false,
         State::complete,
         503,
         true,
         {}},
        {"body up to the close", "HTTP/1.1 200 OK\r\n\r\nanything", true, State::complete, 200, false, {}},
        {"other coding runs to the close",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nzz",
         true,
         State::complete,
         200,
         false,
         {}},
        {"waits for the rest",
         "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhalf",
         false,
         State::reading,
         200,
         true,
         {}},
        {"closed short of its length",
         "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhalf",
         true,
         State::malformed,
         200,
         true,
         {}},
        {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Le", true, State::malformed, 200, false, {}},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n", false, State::malformed, 0, false, {}},
        {"not HTTP/1.x", "HTTP/2 200\r\n\r\n", false, State::malformed, 0, false, {}},
        {"header without a name", "HTTP/1.1 200 OK\r\n: x\r\n\r\n", false, State::malformed, 200, false, {}},
        {"two lengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
         false,
         State::malformed,
         200,
         false,
         {}},
        {"length not a number",
         "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
         false,
         State::malformed,
         200,
         false,
         {}},
        {"chunk size not hexadecimal",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         false,
         State::malformed,
         200,
         true,
         {}},
        {"chunk without its line break",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokX\r\n",
         false,
         State::malformed,
         200,
         true,
         {}},
        {"protocol switch nobody asked for",
         "HTTP/1.1 101 Switching Protocols\r\n\r\n",
         false,
         State::malformed,
         101,
         false,
         {}},
        {"head beyond its bound", manyHeaders, false, State::malformed, 200, false, {}},
        {"interim answers beyond the head's bound",
         pastTheHeadBound("", "HTTP/1.1 100 Continue\r\n\r\n"),
         false,
         State::malformed,
         100,
         false,
         {}},
        {"trailers beyond a head's bound",
         pastTheHeadBound(chunked + "0\r\n", "Trailer-Filler: 0123456789012345678901234567890123456789\r\n"),
         false,
         State::malformed,
         200,
         false,
         {}},
        {"chunk extensions beyond the framing bound",
         pastTheHeadBound(chunked, "1;" + std::string(8000, 'e') + "\r\nx\r\n"),
         false,
         State::malformed,
         200,
         false,
         {}},
        {"no status", "HTTP/1.1 000 Nothing\r\nContent-Length: 0\r\n\r\n", false, State::malformed, 0, false, {}},
        {"a status past 599",
         "HTTP/1.1 600 Beyond\r\nContent-Length: 0\r\n\r\n",
         false,
         State::malformed,
         600,
         false,
         {}},
        {"a status below 100",
         "HTTP/1.1 099 Below\r\nContent-Length: 0\r\n\r\n",
         false,
         State::malformed,
         99,
         false,
         {}},
        {"line beyond its bound",
         "HTTP/1.1 200 OK\r\nX: " + std::string(9000, 'a'),
         false,
         State::malformed,
         200,
         false,
         {}},
    };
    // One-byte pieces split every line, line break and chunk size across feed() calls; 7-byte
    // pieces split them at other offsets.
    for (const Case& c : cases) {
        for (const qsizetype piece : {qsizetype{0}, qsizetype{1}, qsizetype{7}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const Outcome got = read(c.bytes, piece, c.closeAfter);
            EXPECT_EQ(got.state, c.state);
            EXPECT_EQ(got.status, c.status);
            // keeps and used mean something only for a complete answer; a malformed or unfinished
            // one is judged by state and status alone.
            if (c.state == State::complete) {
                EXPECT_EQ(got.keeps, c.keeps);
                // An empty used stands for the whole input, e.g. the length of c.bytes.
                EXPECT_EQ(got.used, c.used.value_or(static_cast<qsizetype>(c.bytes.size())));
            }
        }
    }
}

// The body reaches the caller without its framing, and only the final
// answer's headers are kept.
TEST(HttpAnswerReaderTest, HandsOnTheBodyWithoutItsFramingAndKeepsTheFinalHeaders) {
    // A case here gives the exact body that must reach the sink, so any framing left in it would
    // fail the comparison.
    struct Case {
        const char* name;
        std::string bytes;
        bool closeAfter;
        std::string body;
    };
    // "NEXT" after the 5-byte body checks that the body stops at its length; "3;x" checks that a
    // chunk extension is dropped.
    const std::vector<Case> cases = {
        {"announced length", "HTTP/1.1 200 OK\r\nX-A: 1\r\nContent-Length: 5\r\n\r\nhelloNEXT", false, "hello"},
        {"chunks",
         "HTTP/1.1 200 OK\r\nX-A: 1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3;x\r\n, w\r\n0\r\n\r\n", false,
         "hello, w"},
        {"up to the close", "HTTP/1.1 200 OK\r\nX-A: 1\r\n\r\nto the end", true, "to the end"},
        {"after an interim answer",
         "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.1 200 OK\r\nX-A: 1\r\n"
         "Content-Length: 2\r\n\r\nok",
         false, "ok"},
    };
    // Pieces of 5 split "\r\n" and the chunk size lines at places the other test does not.
    for (const Case& c : cases) {
        for (const qsizetype piece : {qsizetype{0}, qsizetype{1}, qsizetype{5}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const Outcome got = read(c.bytes, piece, c.closeAfter);
            EXPECT_EQ(got.state, State::complete);
            EXPECT_EQ(got.body, c.body);
            // X-Interim came only with the 100 answer, so it must be gone; looking up "x-a" for a
            // header sent as X-A expects the lookup to ignore letter case.
            EXPECT_FALSE(httpHeader(got.headers, "X-Interim"));
            EXPECT_EQ(httpHeader(got.headers, "x-a"), "1");
        }
    }
}

// A body's framing may come to its bound and no further, whatever the
// chunks carry.
TEST(HttpAnswerReaderTest, TheFramingOfABodyCountsTowardTheBoundItIsMadeWith) {
    // The framing bound handed to this test's readers. The first case's framing comes to exactly
    // this many bytes.
    constexpr qint64 kBound = 1000;
    // Each chunk's framing: "1;" and the extension and its line break, the
    // line break after its byte; then "0" and two line breaks.
    const auto framedIn = [](int chunks, int extension) {
        // Head bytes do not count here; only what follows the blank line counts toward the bound.
        std::string bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < chunks; ++i) {
            // Each chunk adds 2 bytes for "1;", the extension, 2 for its line break, the data byte
            // x, and 2 for the line break after it: 6 framing bytes plus the extension.
            bytes += "1;" + std::string(static_cast<std::size_t>(extension), 'e') + "\r\nx\r\n";
        }
        return bytes + "0\r\n\r\n";
    };
    struct Case {
        const char* name;
        std::string bytes;
        State state;
    };
    // "One byte past" inserts at offset 60: the head takes 47 bytes and "1;" 2 more, so the
    // extension starts at 49 and 60 falls inside it, making 1001. "Tiny chunks" gives 200 × 6 + 5
    // = 1205.
    const std::vector<Case> cases = {
        {"up to the bound", framedIn(5, 193), State::complete},  // 5 x (6 + 193) + 5 bytes
        {"one byte past", framedIn(5, 193).insert(60, "e"), State::malformed},
        {"tiny chunks without extensions", framedIn(200, 0), State::malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built with kBound, unlike the default-constructed reader in read().
        HttpAnswerReader reader(kBound);
        qsizetype at = 0;
        while (at < static_cast<qsizetype>(c.bytes.size()) && reader.state() == State::reading) {
            // No sink is passed, as only the final state is checked; each feed() offers everything
            // left.
            const qsizetype used = reader.feed(c.bytes.data() + at, static_cast<qsizetype>(c.bytes.size()) - at);
            // Nothing consumed means the reader has stopped; the loop ends so the state check
            // below sees why.
            if (used == 0) {
                break;
            }
            at += used;
        }
        EXPECT_EQ(reader.state(), c.state);
    }
}

}  // namespace
}  // namespace zembo

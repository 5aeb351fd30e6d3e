#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

namespace zembo {

// Header lines as sent or received, in order.
using HttpHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

// The first value of the named header (case-insensitive), if any.
std::optional<QByteArray> httpHeader(const HttpHeaders& headers, const QByteArray& name);
// Takes every header of the name (case-insensitive) off the list.
void removeHttpHeader(HttpHeaders& headers, const QByteArray& name);

// Which redirects a request follows. A redirect it does not follow is its
// answer.
enum class HttpRedirects {
    never,
    sameOrigin,  // to the same scheme, host and port only
    noLessSafe,  // anywhere but from https to http
};

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    // Host, Content-Length, Connection and Transfer-Encoding are the
    // client's own; a User-Agent is added when absent, and so is an
    // Accept-Encoding of gzip and deflate, whose answers the client decodes.
    // A request that names its own Accept-Encoding gets the body as it came.
    HttpHeaders headers;
    QByteArray body;
    HttpRedirects redirects = HttpRedirects::noLessSafe;
    int maxRedirects = 10;
};

// The bounds of one request, whatever the server sends. Its head, interim
// answers included, is bounded by the answer reader (64 KiB, 8 KiB a line),
// and so are its trailers; the framing of its body (chunk sizes and their
// extensions, line breaks, trailers) may be as long as maxBodyBytes and a
// head's bound more.
struct HttpLimits {
    // Longest wait in seconds for the connection or the next bytes either way.
    double idle = 60.0;
    // Longest the whole request may take in seconds, redirects included,
    // from its start; never restarted.
    double total = 120.0;
    // The longest body taken, after decoding, and as received; a longer one
    // fails the request as soon as it shows.
    qint64 maxBodyBytes = 1024 * 1024;
    // False: the body is counted as it passes and let go (the speed test's
    // downloads), so maxBodyBytes may be large without costing memory.
    bool keepBody = true;
};

enum class HttpFailure {
    none,
    badRequest,              // not an absolute http or https address, or a header that cannot be sent
    hostNotFound,            // the name does not resolve
    connectionRefused,       // nothing listens there
    unreachable,             // no route to the host or its network
    proxyFailed,             // the proxy refused or failed the connection
    secureConnectionFailed,  // the TLS handshake failed, an untrusted certificate among the reasons
    connectionLost,          // closed or reset before the answer was whole
    notHttp,                 // no HTTP/1 answer, a head or line past its bound, broken framing or coding
    tooLarge,                // a body past maxBodyBytes
    badRedirect,             // a redirect to an address it may not follow, or one too many
    timedOut,                // quiet for `idle`, or past `total`
    cancelled,               // the caller cancelled it
};

// How a request ended: a whole answer (whatever its status), or why none
// came.
struct HttpResult {
    HttpFailure failure = HttpFailure::none;
    int status = 0;
    HttpHeaders headers;
    QByteArray body;       // when the limits kept it
    qint64 bodyBytes = 0;  // the body's length, kept or not

    bool succeeded() const { return failure == HttpFailure::none; }
    bool isHTTPSuccess() const { return succeeded() && status >= 200 && status <= 299; }
    // The failure's kind in words; never the address, which may carry a key.
    QString failureDescription() const;
};

}  // namespace zembo

#pragma once

#include "analytics/url_session.h"
#include "platform/random_source.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zembo {

class ZemboPostHogURLProtocol;

// The in-process header that names the transport allowed to forward a
// request. The gate removes it before a request leaves the machine.
inline constexpr const char* kZemboPostHogTransportHeader = "X-Zembo-PostHog-Transport";

// What a URL protocol reports to whoever loads through it.
class URLProtocolClient {
public:
    virtual ~URLProtocolClient() = default;
    // The response may not be cached.
    virtual void didReceiveResponse(ZemboPostHogURLProtocol& protocol, const URLResponse& response) = 0;
    virtual void didLoadData(ZemboPostHogURLProtocol& protocol, const QByteArray& data) = 0;
    virtual void didFinishLoading(ZemboPostHogURLProtocol& protocol) = 0;
    virtual void didFailWithError(ZemboPostHogURLProtocol& protocol, const URLError& error) = 0;
};

// Forwards the analytics client's requests to the network through a session
// of its own until it is invalidated; from then on it refuses every request
// and has cancelled the ones it forwarded, so nothing the client still holds
// after a shutdown reaches the network.
class ZemboPostHogTransport {
public:
    using BeforeForward = std::function<void(const URLRequest& request)>;
    using DidDecide = std::function<void(const URLRequest& request, bool forwarded)>;

    // Makes and registers a transport whose session uses a copy of the
    // configuration without the gate's protocol, so forwarded requests are
    // never caught by the gate again.
    static std::shared_ptr<ZemboPostHogTransport> make(const URLSessionConfiguration& configuration,
                                                       BeforeForward beforeForward = {}, DidDecide didDecide = {},
                                                       RandomSource& random = SystemRandom::shared());
    // Destroying a transport invalidates it.
    ~ZemboPostHogTransport();
    ZemboPostHogTransport(const ZemboPostHogTransport&) = delete;
    ZemboPostHogTransport& operator=(const ZemboPostHogTransport&) = delete;

    const QString& identifier() const { return identifier_; }
    // The configuration for the client: this session's, with the gate's
    // protocol as its only protocol.
    URLSessionConfiguration clientSessionConfiguration() const;
    // Stops the transport for good; calling it again does no harm.
    void invalidate();
    bool isAllowed() const;
    const std::shared_ptr<URLSession>& session() const { return session_; }

private:
    friend class ZemboPostHogURLProtocol;
    ZemboPostHogTransport(QString identifier, std::shared_ptr<URLSession> session, BeforeForward beforeForward,
                          DidDecide didDecide);

    const QString identifier_;
    mutable std::mutex lock_;
    bool allowed_ = true;
    std::shared_ptr<URLSession> session_;
    BeforeForward beforeForward_;
    DidDecide didDecide_;
};

// The URL protocol that the analytics client's session lists as its only
// protocol: every request it loads is forwarded, or refused, by the transport
// its header names.
class ZemboPostHogURLProtocol : public std::enable_shared_from_this<ZemboPostHogURLProtocol> {
public:
    static constexpr const char* kClassName = "ZemboPostHogURLProtocol";

    static bool canInitWithRequest(const URLRequest&) { return true; }
    static URLRequest canonicalRequestForRequest(const URLRequest& request) { return request; }

    static std::shared_ptr<ZemboPostHogURLProtocol> make(URLRequest request, std::weak_ptr<URLProtocolClient> client);

    const URLRequest& request() const { return request_; }
    void startLoading();
    void stopLoading();

    // The process-wide registry of transports, by identifier. It never keeps
    // a transport alive.
    static void registerTransport(const std::shared_ptr<ZemboPostHogTransport>& transport);
    static void unregisterTransport(const QString& identifier);
    static std::shared_ptr<ZemboPostHogTransport> lookupTransport(const URLRequest& request);
    static std::size_t registeredTransportCount();

    // Forwards the request without the transport header, or refuses it;
    // returns the started task, or nothing when refused.
    static std::shared_ptr<URLSessionDataTask> forwardRequest(const URLRequest& request,
                                                              ZemboPostHogTransport& transport,
                                                              std::weak_ptr<ZemboPostHogURLProtocol> protocol);
    static void relayForwardedResult(const std::weak_ptr<ZemboPostHogURLProtocol>& protocol,
                                     std::optional<QByteArray> data, std::optional<URLResponse> response,
                                     std::optional<URLError> error);

    struct PrivateTag {};
    ZemboPostHogURLProtocol(PrivateTag, URLRequest request, std::weak_ptr<URLProtocolClient> client);

private:
    bool isStopped() const;
    template <typename F>
    void withClient(F&& f);

    const URLRequest request_;
    const std::weak_ptr<URLProtocolClient> client_;
    mutable std::mutex loadingLock_;
    bool stopped_ = false;
    std::shared_ptr<URLSessionDataTask> forwardingTask_;
};

}  // namespace zembo

#include "analytics/zembo_posthog_transport.h"

#include <algorithm>
#include <map>

namespace zembo {
namespace {

struct WeakTransport {
    std::weak_ptr<ZemboPostHogTransport> value;
};

std::mutex& transportRegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<QString, WeakTransport>& transportRegistry() {
    static std::map<QString, WeakTransport> registry;
    return registry;
}

}  // namespace

// --- transport ---

ZemboPostHogTransport::ZemboPostHogTransport(QString identifier, std::shared_ptr<URLSession> session,
                                             BeforeForward beforeForward, DidDecide didDecide)
    : identifier_(std::move(identifier)),
      session_(std::move(session)),
      beforeForward_(std::move(beforeForward)),
      didDecide_(std::move(didDecide)) {}

std::shared_ptr<ZemboPostHogTransport> ZemboPostHogTransport::make(const URLSessionConfiguration& configuration,
                                                                   BeforeForward beforeForward, DidDecide didDecide,
                                                                   RandomSource& random) {
    URLSessionConfiguration copy = configuration;
    if (copy.protocolClasses) {
        auto& classes = *copy.protocolClasses;
        classes.erase(
            std::remove(classes.begin(), classes.end(), QString::fromLatin1(ZemboPostHogURLProtocol::kClassName)),
            classes.end());
    }
    std::shared_ptr<ZemboPostHogTransport> transport(new ZemboPostHogTransport(
        random.uuidString().toUpper(), URLSession::make(copy), std::move(beforeForward), std::move(didDecide)));
    ZemboPostHogURLProtocol::registerTransport(transport);
    return transport;
}

ZemboPostHogTransport::~ZemboPostHogTransport() { invalidate(); }

URLSessionConfiguration ZemboPostHogTransport::clientSessionConfiguration() const {
    URLSessionConfiguration configuration = session_->configuration();
    configuration.protocolClasses = std::vector<QString>{QString::fromLatin1(ZemboPostHogURLProtocol::kClassName)};
    return configuration;
}

bool ZemboPostHogTransport::isAllowed() const {
    std::lock_guard guard(lock_);
    return allowed_;
}

void ZemboPostHogTransport::invalidate() {
    {
        std::lock_guard guard(lock_);
        allowed_ = false;
    }
    // Tasks start only under the lock while allowed, so every task this
    // session will ever run has started by now; cancelling them outside the
    // lock lets their completions run without it.
    session_->invalidateAndCancel();
    ZemboPostHogURLProtocol::unregisterTransport(identifier_);
}

// --- registry ---

void ZemboPostHogURLProtocol::registerTransport(const std::shared_ptr<ZemboPostHogTransport>& transport) {
    std::lock_guard guard(transportRegistryLock());
    transportRegistry()[transport->identifier()] = WeakTransport{transport};
}

void ZemboPostHogURLProtocol::unregisterTransport(const QString& identifier) {
    std::lock_guard guard(transportRegistryLock());
    transportRegistry().erase(identifier);
}

std::shared_ptr<ZemboPostHogTransport> ZemboPostHogURLProtocol::lookupTransport(const URLRequest& request) {
    std::lock_guard guard(transportRegistryLock());
    const auto header = request.header(kZemboPostHogTransportHeader);
    if (!header) {
        return nullptr;
    }
    auto it = transportRegistry().find(QString::fromUtf8(*header));
    if (it == transportRegistry().end()) {
        return nullptr;
    }
    return it->second.value.lock();
}

std::size_t ZemboPostHogURLProtocol::registeredTransportCount() {
    std::lock_guard guard(transportRegistryLock());
    return transportRegistry().size();
}

// --- protocol ---

ZemboPostHogURLProtocol::ZemboPostHogURLProtocol(PrivateTag, URLRequest request,
                                                 std::weak_ptr<URLProtocolClient> client)
    : request_(std::move(request)), client_(std::move(client)) {}

std::shared_ptr<ZemboPostHogURLProtocol> ZemboPostHogURLProtocol::make(URLRequest request,
                                                                       std::weak_ptr<URLProtocolClient> client) {
    return std::make_shared<ZemboPostHogURLProtocol>(PrivateTag{}, std::move(request), std::move(client));
}

template <typename F>
void ZemboPostHogURLProtocol::withClient(F&& f) {
    if (auto client = client_.lock()) {
        f(*client);
    }
}

bool ZemboPostHogURLProtocol::isStopped() const {
    std::lock_guard guard(loadingLock_);
    return stopped_;
}

void ZemboPostHogURLProtocol::startLoading() {
    auto self = shared_from_this();  // the callbacks below may drop the last outside reference
    auto transport = lookupTransport(request_);
    if (!transport) {
        withClient([&](URLProtocolClient& c) { c.didFailWithError(*this, URLError::withCode(URLError::kCancelled)); });
        return;
    }
    auto task = forwardRequest(request_, *transport, weak_from_this());
    bool cancelNow = false;
    {
        std::lock_guard guard(loadingLock_);
        forwardingTask_ = task;
        cancelNow = stopped_ && task;
    }
    // A stop that came while the request was being forwarded cancels the
    // task the moment it is stored. The cancellation runs outside the lock
    // because its completion comes back through relayForwardedResult.
    if (cancelNow) {
        task->cancel();
    }
}

void ZemboPostHogURLProtocol::stopLoading() {
    std::shared_ptr<URLSessionDataTask> task;
    {
        std::lock_guard guard(loadingLock_);
        stopped_ = true;
        task = std::move(forwardingTask_);
        forwardingTask_.reset();
    }
    // Cancelled outside the lock: its completion comes back through
    // relayForwardedResult, which takes the same lock.
    if (task) {
        task->cancel();
    }
}

std::shared_ptr<URLSessionDataTask> ZemboPostHogURLProtocol::forwardRequest(
    const URLRequest& request, ZemboPostHogTransport& transport, std::weak_ptr<ZemboPostHogURLProtocol> protocol) {
    if (transport.beforeForward_) {
        transport.beforeForward_(request);
    }
    std::unique_lock guard(transport.lock_);
    if (transport.allowed_) {
        URLRequest forwarded = request;
        forwarded.removeHeader(kZemboPostHogTransportHeader);
        auto task = transport.session_->dataTask(
            std::move(forwarded), [protocol](std::optional<QByteArray> data, std::optional<URLResponse> response,
                                             std::optional<URLError> error) {
                relayForwardedResult(protocol, std::move(data), std::move(response), std::move(error));
            });
        task->resume();
        guard.unlock();
        if (transport.didDecide_) {
            transport.didDecide_(request, true);
        }
        return task;
    }
    guard.unlock();
    if (transport.didDecide_) {
        transport.didDecide_(request, false);
    }
    if (auto instance = protocol.lock()) {
        if (!instance->isStopped()) {
            instance->withClient(
                [&](URLProtocolClient& c) { c.didFailWithError(*instance, URLError::withCode(URLError::kCancelled)); });
        }
    }
    return nullptr;
}

void ZemboPostHogURLProtocol::relayForwardedResult(const std::weak_ptr<ZemboPostHogURLProtocol>& protocol,
                                                   std::optional<QByteArray> data, std::optional<URLResponse> response,
                                                   std::optional<URLError> error) {
    auto instance = protocol.lock();
    if (!instance || instance->isStopped()) {
        return;
    }
    if (error) {
        instance->withClient([&](URLProtocolClient& c) { c.didFailWithError(*instance, *error); });
        return;
    }
    if (!response) {
        instance->withClient([&](URLProtocolClient& c) {
            c.didFailWithError(*instance, URLError::withCode(URLError::kBadServerResponse));
        });
        return;
    }
    instance->withClient([&](URLProtocolClient& c) { c.didReceiveResponse(*instance, *response); });
    if (data) {
        instance->withClient([&](URLProtocolClient& c) { c.didLoadData(*instance, *data); });
    }
    instance->withClient([&](URLProtocolClient& c) { c.didFinishLoading(*instance); });
}

}  // namespace zembo

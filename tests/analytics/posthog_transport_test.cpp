#include "analytics/zembo_posthog_transport.h"
#include "loopback_collector.h"
#include "scripted_random.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using ::testing::ElementsAre;
using zembo::testing::LoopbackCollector;
using zembo::testing::spinFor;
using zembo::testing::waitUntil;

// Records what a protocol reports, as short texts in arrival order.
class RecordingClient final : public URLProtocolClient {
public:
    std::vector<std::string> calls;
    void didReceiveResponse(ZemboPostHogURLProtocol&, const URLResponse& r) override {
        calls.push_back("response " + std::to_string(r.statusCode));
    }
    void didLoadData(ZemboPostHogURLProtocol&, const QByteArray& data) override {
        calls.push_back("data " + std::to_string(data.size()));
    }
    void didFinishLoading(ZemboPostHogURLProtocol&) override { calls.push_back("finish"); }
    void didFailWithError(ZemboPostHogURLProtocol&, const URLError& e) override {
        calls.push_back("fail " + std::to_string(e.code));
    }
    bool ended() const { return !calls.empty() && (calls.back() == "finish" || calls.back().rfind("fail", 0) == 0); }
};

class PostHogGate : public ::testing::Test {
public:
    URLRequest requestFor(const std::shared_ptr<ZemboPostHogTransport>& transport) const {
        URLRequest request;
        request.url = QUrl(collector.baseURL() + "/batch/");
        request.method = "POST";
        request.body = "{}";
        request.setHeader("Content-Type", "application/json");
        request.setHeader("X-Kept", "yes");
        if (transport) {
            request.setHeader(kZemboPostHogTransportHeader, transport->identifier().toUtf8());
        }
        return request;
    }
    std::shared_ptr<ZemboPostHogURLProtocol> start(URLRequest request) {
        auto protocol = ZemboPostHogURLProtocol::make(std::move(request), client);
        protocol->startLoading();
        return protocol;
    }

    LoopbackCollector collector;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(PostHogGate, ForwardsWithoutTheGateHeaderAndReportsInOrder) {
    // A configuration that already lists the gate: the transport's own
    // session must not route through it again, or forwarding would loop.
    URLSessionConfiguration configuration;
    configuration.protocolClasses = {
        {ZemboPostHogURLProtocol::kClassName, "Other", ZemboPostHogURLProtocol::kClassName}};
    auto transport = ZemboPostHogTransport::make(configuration);
    EXPECT_EQ(transport->session()->configuration().protocolClasses, std::vector<QString>{"Other"});
    EXPECT_EQ(transport->clientSessionConfiguration().protocolClasses,
              std::vector<QString>{ZemboPostHogURLProtocol::kClassName});
    EXPECT_EQ(transport->identifier().size(), 36);
    EXPECT_EQ(transport->identifier(), transport->identifier().toUpper());

    auto protocol = start(requestFor(transport));
    ASSERT_TRUE(waitUntil([&] { return client->ended(); }));
    EXPECT_THAT(client->calls, ElementsAre("response 200", "data 12", "finish"));
    ASSERT_EQ(collector.count(), 1u);
    const auto request = collector.requests().front();
    EXPECT_FALSE(request.hasHeader(kZemboPostHogTransportHeader));
    EXPECT_TRUE(request.hasHeader("X-Kept"));
    EXPECT_EQ(request.body, "{}");
}

TEST_F(PostHogGate, EmptyBodyStillReportsLoadedData) {
    collector.emptyBody = true;
    auto transport = ZemboPostHogTransport::make(URLSessionConfiguration::defaultConfiguration());
    auto protocol = start(requestFor(transport));
    ASSERT_TRUE(waitUntil([&] { return client->ended(); }));
    EXPECT_THAT(client->calls, ElementsAre("response 200", "data 0", "finish"));
}

TEST_F(PostHogGate, RequestsWithoutAnOpenTransportAreCancelledUnsent) {
    struct Case {
        const char* name;
        std::function<URLRequest(PostHogGate&)> request;
    };
    const Case cases[] = {
        {"no header", [](PostHogGate& t) { return t.requestFor(nullptr); }},
        {"unknown identifier",
         [](PostHogGate& t) {
             auto r = t.requestFor(nullptr);
             r.setHeader(kZemboPostHogTransportHeader, "00000000-0000-0000-0000-000000000000");
             return r;
         }},
        {"invalidated transport",
         [](PostHogGate& t) {
             auto transport = ZemboPostHogTransport::make(URLSessionConfiguration::defaultConfiguration());
             transport->invalidate();
             transport->invalidate();  // harmless
             return t.requestFor(transport);
         }},
        {"destroyed transport",
         [](PostHogGate& t) {
             auto transport = ZemboPostHogTransport::make(URLSessionConfiguration::defaultConfiguration());
             return t.requestFor(transport);  // the transport dies here
         }},
    };
    for (const auto& c : cases) {
        client->calls.clear();
        auto protocol = start(c.request(*this));
        EXPECT_THAT(client->calls, ElementsAre("fail -999")) << c.name;
    }
    spinFor(50);
    EXPECT_EQ(collector.count(), 0u);
}

TEST_F(PostHogGate, InvalidationJustAfterLookupIsRefusedUnderTheLock) {
    std::vector<std::string> hooks;
    std::shared_ptr<ZemboPostHogTransport> transport;
    transport = ZemboPostHogTransport::make(
        URLSessionConfiguration::defaultConfiguration(),
        [&](const URLRequest&) {
            hooks.push_back("before");
            transport->invalidate();  // the request has found its transport already
        },
        [&](const URLRequest& request, bool forwarded) {
            hooks.push_back(forwarded ? "forwarded" : "refused");
            // The observers see the request as it came in.
            EXPECT_TRUE(request.header(kZemboPostHogTransportHeader).has_value());
        });
    auto protocol = start(requestFor(transport));
    EXPECT_THAT(hooks, ElementsAre("before", "refused"));
    EXPECT_THAT(client->calls, ElementsAre("fail -999"));
    spinFor(50);
    EXPECT_EQ(collector.count(), 0u);
}

TEST_F(PostHogGate, ShutdownCancelsForwardedRequestsAndRefusesNewOnes) {
    collector.hold();
    auto transport = ZemboPostHogTransport::make(URLSessionConfiguration::defaultConfiguration());
    auto inFlight = start(requestFor(transport));
    ASSERT_TRUE(waitUntil([&] { return collector.count() == 1; }));
    transport->invalidate();
    EXPECT_THAT(client->calls, ElementsAre("fail -999"));  // the session's cancellation

    auto later = std::make_shared<RecordingClient>();
    auto refused = ZemboPostHogURLProtocol::make(requestFor(transport), later);
    refused->startLoading();
    EXPECT_THAT(later->calls, ElementsAre("fail -999"));
    collector.release();
    spinFor(50);
    EXPECT_EQ(collector.count(), 1u);
}

TEST_F(PostHogGate, DestroyingATransportUnregistersItAndCancelsItsTasks) {
    collector.hold();
    const std::size_t before = ZemboPostHogURLProtocol::registeredTransportCount();
    auto transport = ZemboPostHogTransport::make(URLSessionConfiguration::defaultConfiguration());
    EXPECT_EQ(ZemboPostHogURLProtocol::registeredTransportCount(), before + 1);
    const URLRequest request = requestFor(transport);
    auto inFlight = start(request);
    ASSERT_TRUE(waitUntil([&] { return collector.count() == 1; }));
    // The forwarded task holds no reference to its transport.
    transport.reset();
    EXPECT_EQ(ZemboPostHogURLProtocol::registeredTransportCount(), before);
    EXPECT_EQ(ZemboPostHogURLProtocol::lookupTransport(request), nullptr);
    EXPECT_THAT(client->calls, ElementsAre("fail -999"));
    collector.release();
}

TEST_F(PostHogGate, NothingIsReportedOnceStopped) {
    // A stop that arrives while the request is being forwarded, before the
    // protocol has stored its task: the task is cancelled as it is stored.
    std::shared_ptr<ZemboPostHogURLProtocol> protocol;
    auto transport = ZemboPostHogTransport::make(URLSessionConfiguration::defaultConfiguration(), {},
                                                 [&](const URLRequest&, bool) { protocol->stopLoading(); });
    protocol = ZemboPostHogURLProtocol::make(requestFor(transport), client);
    protocol->startLoading();
    EXPECT_EQ(transport->session()->outstandingTaskCount(), 0u);

    // A forwarded task that completes after the stop.
    collector.hold();
    auto other = ZemboPostHogTransport::make(URLSessionConfiguration::defaultConfiguration());
    auto second = start(requestFor(other));
    ASSERT_TRUE(waitUntil([&] { return collector.count() >= 1; }));
    second->stopLoading();
    collector.release();
    spinFor(100);
    EXPECT_TRUE(client->calls.empty()) << client->calls.front();
}

TEST_F(PostHogGate, RelaysEachKindOfResult) {
    struct Case {
        const char* name;
        std::optional<QByteArray> data;
        std::optional<URLResponse> response;
        std::optional<URLError> error;
        std::vector<std::string> calls;
    };
    // clang-format off
    const Case cases[] = {
        {"error", std::nullopt, std::nullopt, URLError::withCode(URLError::kTimedOut), {"fail -1001"}},
        {"no response", QByteArray("x"), std::nullopt, std::nullopt, {"fail -1011"}},
        {"response and data", QByteArray("abc"), URLResponse{500, {}}, std::nullopt,
         {"response 500", "data 3", "finish"}},
        {"response without data", std::nullopt, URLResponse{204, {}}, std::nullopt, {"response 204", "finish"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        client->calls.clear();
        auto protocol = ZemboPostHogURLProtocol::make(requestFor(nullptr), client);
        ZemboPostHogURLProtocol::relayForwardedResult(protocol, c.data, c.response, c.error);
        EXPECT_EQ(client->calls, c.calls) << c.name;
        // A protocol that is gone, or stopped, reports nothing.
        client->calls.clear();
        protocol->stopLoading();
        ZemboPostHogURLProtocol::relayForwardedResult(protocol, c.data, c.response, c.error);
        ZemboPostHogURLProtocol::relayForwardedResult({}, c.data, c.response, c.error);
        EXPECT_TRUE(client->calls.empty()) << c.name;
    }
}

}  // namespace
}  // namespace zembo

/*
 * Tests the gate the analytics client sends through. A recording network holds each request until
 * the test answers it, and every completion runs on a manual scheduler. A request is forwarded
 * only when its gate header carries the gate's own upper-case identifier, and that header is
 * removed first. Results, refusals and cancellations reach the sender only after runPosted.
 * Closing the gate, by invalidate or by destruction, cancels what is still in flight and refuses
 * later sends.
 */
#include "analytics/zembo_posthog_transport.h"
#include "manual_scheduler.h"
#include "recording_requests.h"

#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::RecordingRequests;

HttpResult answered(int status, QByteArray body) {
    HttpResult result;
    result.status = status;
    result.body = std::move(body);
    // bodyBytes is set to the body's length so the result matches a complete answer.
    result.bodyBytes = result.body.size();
    return result;
}

HttpResult failed(HttpFailure failure) {
    HttpResult result;
    result.failure = failure;
    return result;
}

class PostHogGate : public ::testing::Test {
public:
    // Gates made here share the recording network, scheduler and random source, but each has its
    // own identifier.
    std::unique_ptr<ZemboPostHogTransport> makeGate() {
        return std::make_unique<ZemboPostHogTransport>(network, scheduler, random);
    }
    // A request as the analytics client makes it, naming the gate given.
    HttpRequest requestNaming(const QByteArray& identifier) const {
        HttpRequest request;
        request.url = QUrl("https://ph.example/batch/");
        request.method = "POST";
        request.body = "{}";
        request.headers = {{"Content-Type", "application/json"}, {"X-Kept", "yes"}};
        // An empty identifier leaves the header out, for the no-header case.
        if (!identifier.isEmpty()) {
            request.headers.emplace_back(kZemboPostHogTransportHeader, identifier);
        }
        return request;
    }
    // Sends through the gate; the result arrives in `results`.
    AnalyticsRequests::Cancel send(ZemboPostHogTransport& gate, HttpRequest request) {
        // analyticsRequestLimits(30) gives an idle limit of 30, which the first test checks is
        // forwarded unchanged.
        return gate.send(std::move(request), analyticsRequestLimits(30),
                         [this](HttpResult result) { results.push_back(std::move(result)); });
    }

    testing::ManualScheduler scheduler;
    RecordingRequests network{scheduler};
    SystemRandom random;
    std::vector<HttpResult> results;
};

TEST_F(PostHogGate, ForwardsWithoutItsHeaderAndPassesEveryResultBack) {
    // clang-format off
    const struct {
        const char* name;
        HttpResult result;
    } cases[] = {
        {"an answer", answered(200, "{\"status\":1}")},
        {"an empty answer", answered(200, "")},
        {"an error status", answered(500, "abc")},
        {"a failure", failed(HttpFailure::timedOut)},
    };
    // clang-format on
    for (const auto& c : cases) {
        results.clear();
        network.sent.clear();
        auto gate = makeGate();
        // 36 characters, all upper case: the text form of a UUID.
        EXPECT_EQ(gate->identifier().size(), 36) << c.name;
        EXPECT_EQ(gate->identifier(), gate->identifier().toUpper()) << c.name;
        const HttpRequest request = requestNaming(gate->identifier().toUtf8());
        send(*gate, request);
        ASSERT_EQ(network.sent.size(), 1u) << c.name;
        const HttpRequest& forwarded = network.sent[0].request;
        EXPECT_EQ(forwarded.url, request.url) << c.name;
        EXPECT_EQ(forwarded.method, request.method) << c.name;
        EXPECT_EQ(forwarded.body, request.body) << c.name;
        // Only the gate's header is removed; the other headers keep their order.
        EXPECT_EQ(forwarded.headers, (HttpHeaders{{"Content-Type", "application/json"}, {"X-Kept", "yes"}})) << c.name;
        EXPECT_EQ(network.sent[0].limits.idle, 30) << c.name;

        // The answer is posted on the scheduler, so nothing reaches the sender until runPosted.
        network.answer(0, c.result);
        EXPECT_TRUE(results.empty()) << c.name;
        scheduler.runPosted();
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0].failure, c.result.failure) << c.name;
        EXPECT_EQ(results[0].status, c.result.status) << c.name;
        EXPECT_EQ(results[0].body, c.result.body) << c.name;
        // Once its answer is delivered, a request is no longer counted as forwarded.
        EXPECT_EQ(gate->forwardedCount(), 0u) << c.name;
    }
}

TEST_F(PostHogGate, RefusesWhatDoesNotNameItOpenUnsent) {
    const struct {
        const char* name;
        std::function<QByteArray(ZemboPostHogTransport&)> identifier;
    } cases[] = {
        {"no header", [](ZemboPostHogTransport&) { return QByteArray(); }},
        {"an unknown identifier",
         [](ZemboPostHogTransport&) { return QByteArray("00000000-0000-0000-0000-000000000000"); }},
        {"another gate's identifier",
         [this](ZemboPostHogTransport&) { return makeGate()->identifier().toUtf8(); }},  // that gate is gone
        {"its own, lower case", [](ZemboPostHogTransport& gate) { return gate.identifier().toLower().toUtf8(); }},
        {"its own, once closed",
         [](ZemboPostHogTransport& gate) {
             gate.invalidate();
             gate.invalidate();  // harmless
             return gate.identifier().toUtf8();
         }},
    };
    for (const auto& c : cases) {
        results.clear();
        auto gate = makeGate();
        const AnalyticsRequests::Cancel cancel = send(*gate, requestNaming(c.identifier(*gate)));
        // A refused send returns an empty cancel, since nothing is in flight to cancel.
        EXPECT_FALSE(cancel) << c.name;
        EXPECT_TRUE(results.empty()) << c.name << ": the refusal comes later, not inside send";
        scheduler.runPosted();
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0].failure, HttpFailure::cancelled) << c.name;
    }
    // No case lets a request reach the network.
    EXPECT_TRUE(network.sent.empty());
}

TEST_F(PostHogGate, ClosingCancelsWhatItForwarded) {
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<ZemboPostHogTransport>&)> close;
    } cases[] = {
        {"invalidated", [](auto& gate) { gate->invalidate(); }},
        {"destroyed", [](auto& gate) { gate.reset(); }},
    };
    for (const auto& c : cases) {
        results.clear();
        network.sent.clear();
        auto gate = makeGate();
        const QByteArray identifier = gate->identifier().toUtf8();
        send(*gate, requestNaming(identifier));
        send(*gate, requestNaming(identifier));
        // The second request is answered and delivered before closing, so only the first is still
        // in flight.
        network.answer(1, answered(200, ""));
        scheduler.runPosted();
        ASSERT_EQ(results.size(), 1u) << c.name;

        c.close(gate);
        EXPECT_TRUE(network.sent[0].cancelled) << c.name;
        EXPECT_FALSE(network.sent[1].cancelled) << c.name << ": it had ended";
        scheduler.runPosted();
        ASSERT_EQ(results.size(), 2u) << c.name;
        EXPECT_EQ(results[1].failure, HttpFailure::cancelled) << c.name;
        // Only an invalidated gate is still there to send through. It refuses without forwarding,
        // so two requests reach the network in both cases.
        if (gate) {
            EXPECT_EQ(gate->forwardedCount(), 0u) << c.name;
            send(*gate, requestNaming(identifier));
            scheduler.runPosted();
            ASSERT_EQ(results.size(), 3u) << c.name;
            EXPECT_EQ(results[2].failure, HttpFailure::cancelled) << c.name;
        }
        EXPECT_EQ(network.sent.size(), 2u) << c.name;
    }
}

TEST_F(PostHogGate, TheSenderCancelsAForwardedRequest) {
    auto gate = makeGate();
    const AnalyticsRequests::Cancel cancel = send(*gate, requestNaming(gate->identifier().toUtf8()));
    ASSERT_TRUE(cancel);
    // The returned function cancels the network request, and the cancelled failure reaches the
    // sender through the scheduler.
    cancel();
    EXPECT_TRUE(network.sent[0].cancelled);
    scheduler.runPosted();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].failure, HttpFailure::cancelled);
    EXPECT_EQ(gate->forwardedCount(), 0u);
}

}  // namespace
}  // namespace zembo

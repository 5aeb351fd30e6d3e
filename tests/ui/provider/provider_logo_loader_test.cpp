/*
 * Tests ProviderLogoLoader against a loopback HTTP server whose answers each test scripts, with a
 * ManualScheduler standing in for time. The fixture's load helper starts a fetch, runs what the
 * loader posted, then spins the event loop until the completion fires and hands back its image.
 * The fetch tests cover a good PNG, answers that must yield no image, addresses that must never be
 * requested, and a stalled server cut off by the idle timeout. The last test calls the static
 * decode directly, with no network.
 */
#include "ui/provider/provider_logo_loader.h"

#include "loopback_http_server.h"
#include "manual_scheduler.h"

#include <QBuffer>
#include <QTest>
#include <gmock/gmock.h>

namespace zembo {
namespace {

using testing::LoopbackHttpServer;
using testing::ManualScheduler;
using testing::ScriptedResponse;

// Saves the image into an in-memory buffer in the named format and returns those bytes.
std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Opaque red at 6 x 4, so a test can check both the decoded size and a pixel's colour.
std::string smallPNG() {
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return encoded(image, "PNG");
}

class LogoLoaderTest : public ::testing::Test {
protected:
    // Loads the address and waits for the completion (real I/O, generous limit).
    std::optional<QImage> load(const QString& address) {
        bool done = false;
        std::optional<QImage> result;
        // Keeping the returned exchange in the fixture holds a reference to it after this helper
        // returns.
        exchange = loader.load(QUrl(address), [&](std::optional<QImage> image) {
            done = true;
            result = std::move(image);
        });
        // Runs only what the loader has posted so far, before the wait begins.
        scheduler.runPosted();
        // Waits up to 20 s; on a timeout the expectation fails and the helper returns an empty
        // result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << address.toStdString();
        return result;
    }
    QString at(const char* path) const { return server.baseURL() + path; }

    LoopbackHttpServer server;
    ManualScheduler scheduler;
    ProviderLogoLoader loader{scheduler};
    std::shared_ptr<HttpExchange> exchange;
};

TEST_F(LogoLoaderTest, AGoodPNGLoads) {
    server.setResponse("/logo.png", {200, smallPNG(), "image/png"});
    const auto image = load(at("/logo.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(6, 4));
    EXPECT_EQ(image->pixelColor(0, 0), QColor(Qt::red));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
}

TEST_F(LogoLoaderTest, AnswersThatAreNoUsableImageGiveNone) {
    // Both long answers are a readable PNG followed by padding, which a
    // decoder skips: only the size limit stops them.
    std::string huge = smallPNG();
    // One byte past the loader's limit, so this body is over it by exactly one.
    huge.resize(ProviderLogoLoader::kMaxBytes + 1, '\0');
    ScriptedResponse streamed{200, smallPNG(), "image/png"};
    // 64 MiB (67,108,864 bytes) streamed after the PNG.
    streamed.streamedBytes = 64u * 1024 * 1024;
    struct Case {
        const char* path;
        ScriptedResponse response;
    };
    const Case cases[] = {
        {"/announced-huge", {200, huge, "image/png"}},
        {"/endless", streamed},
        {"/error-page", {200, "<html><body>Not found</body></html>", "image/png"}},
        {"/missing", {404, smallPNG(), "image/png"}},
        {"/redirect-to-file", {302, "", "text/plain", {{"Location", "file:///etc/hostname"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.setResponse(c.path, c.response);
        EXPECT_FALSE(load(at(c.path)));
    }
}

TEST_F(LogoLoaderTest, OnlyAbsoluteWebAddressesAreFetched) {
    for (const QString& address : {QString("file:///etc/hostname"), QString("data:image/png;base64,iVBORw0KGgo="),
                                   QString("qrc:/images/tessivo-logo"), QString("/logo.png"),
                                   QString("ftp://127.0.0.1/logo.png")}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_FALSE(load(address));
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(LogoLoaderTest, AServerThatNeverAnswersTimesOut) {
    ScriptedResponse silent;
    silent.stall = true;
    server.setResponse("/silent", silent);

    bool done = false;
    // Starts as a real image, so EXPECT_FALSE below proves the completion cleared it rather than
    // never touching it.
    std::optional<QImage> result = QImage(1, 1, QImage::Format_ARGB32);
    exchange = loader.load(QUrl(at("/silent")), [&](std::optional<QImage> image) {
        done = true;
        result = std::move(image);
    });
    // The request must reach the server first, and done still being false shows nothing completes
    // before the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 20000));
    EXPECT_FALSE(done);
    // Moves the scheduler's time forward by exactly the idle timeout, which should end the fetch.
    scheduler.advance(ProviderLogoLoader::kIdleTimeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    EXPECT_FALSE(result);
    // Lets the server send the answer it has been holding back.
    server.releaseStalls();
}

TEST(LogoDecodeTest, OnlySmallRasterImages) {
    // One pixel past the limit on one side only; edge, at exactly the limit, must still decode.
    QImage wide(ProviderLogoLoader::kMaxDimension + 1, 1, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    QImage edge(ProviderLogoLoader::kMaxDimension, 1, QImage::Format_ARGB32);
    edge.fill(Qt::blue);
    const std::string png = smallPNG();
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"png", png, true},
        {"jpeg", encoded(QImage(8, 8, QImage::Format_RGB32), "JPEG"), true},
        {"largest side allowed", encoded(edge, "PNG"), true},
        {"too wide", encoded(wide, "PNG"), false},
        {"truncated png", png.substr(0, png.size() / 2), false},
        {"svg document", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)",
         false},
        {"plain text", "hello", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProviderLogoLoader::decode(QByteArray::fromStdString(c.bytes)).has_value(), c.decodes);
    }
}

}  // namespace
}  // namespace zembo

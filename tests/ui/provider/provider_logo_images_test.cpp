#include "ui/provider/provider_logo_images.h"

#include "loopback_http_server.h"
#include "manual_scheduler.h"
#include "peak_memory_growth.h"
#include "proxy_environment.h"
#include "raw_http_server.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <gmock/gmock.h>
#include <zlib.h>

namespace zembo {
namespace {

using testing::LoopbackHttpServer;
using testing::ManualScheduler;
using testing::PeakMemoryGrowth;
using testing::ScriptedResponse;

// What a test lets one load or decode add to the process at its peak: far
// above a logo's cost, far below a decompression bomb's.
constexpr qint64 kGrowthBound = 32 * 1024 * 1024;

std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

std::string smallPNG() {
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return encoded(image, "PNG");
}

// The whole answer a raw server writes for the small PNG.
QByteArray smallPNGAnswer() {
    const QByteArray png = QByteArray::fromStdString(smallPNG());
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(png.size()) +
           "\r\n\r\n" + png;
}

void appendBigEndian32(QByteArray& bytes, quint32 value) {
    const quint32 big = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char*>(&big), 4);
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk;
    appendBigEndian32(chunk, quint32(data.size()));
    const QByteArray typed = type + data;
    chunk += typed;
    appendBigEndian32(chunk, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
    return chunk;
}

// A black RGB PNG of side x side pixels: its rows of zeros compress about
// a thousand to one, so a square that decodes to over 100 MB is a file of
// some 100 kB. Compressed row by row, never whole in memory.
QByteArray blackPNG(int side) {
    QByteArray header;
    appendBigEndian32(header, quint32(side));
    appendBigEndian32(header, quint32(side));
    header += QByteArray("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace

    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    QByteArray row(1 + 3 * side, '\0');  // filter byte 0, then the pixels
    QByteArray compressed;
    char out[64 * 1024];
    for (int y = 0; y < side; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", compressed) +
           pngChunk("IEND", {});
}

// An icon file with one entry whose directory says 256 x 256 (a 0 in the
// size bytes) and whose image is the given PNG.
QByteArray iconWrapping(const QByteArray& png) {
    QByteArray icon("\x00\x00\x01\x00\x01\x00", 6);             // reserved, type icon, one entry
    icon += QByteArray("\x00\x00\x00\x00\x01\x00\x20\x00", 8);  // 256 x 256, 1 plane, 32 bits
    const quint32 size = qToLittleEndian(quint32(png.size()));
    const quint32 offset = qToLittleEndian(quint32(6 + 16));
    icon.append(reinterpret_cast<const char*>(&size), 4);
    icon.append(reinterpret_cast<const char*>(&offset), 4);
    return icon + png;
}

// 28 bytes: a GIF whose screen is 15431 x 2163 pixels and whose only frame
// is one pixel, the size a reader reports before decoding.
QByteArray wideScreenGIF() {
    return QByteArray(
        "GIF89a"
        "\x47\x3c\x73\x08\x00\x00\x00"              // screen 15431 x 2163, no colour table
        "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"  // a 1 x 1 frame at 0,0
        "\x02\x02\x44\x01\x00",                     // its one pixel, compressed
        28);
}

class LogoLoaderTest : public ::testing::Test {
protected:
    // Loads the address and waits for the completion (real I/O, generous limit).
    std::optional<QImage> load(const QString& address) {
        bool done = false;
        std::optional<QImage> result;
        exchange = loader.load(QUrl(address), [&](std::optional<QImage> image) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            done = true;
            result = std::move(image);
        });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                scheduler.runPosted();
                return done;
            },
            20000))
            << address.toStdString();
        return result;
    }
    QString at(const char* path) const { return server.baseURL() + path; }

    LoopbackHttpServer server;
    ManualScheduler scheduler;
    HttpClient client;
    ProviderLogoImages loader{client, scheduler};
    std::shared_ptr<HttpTask> exchange;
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
    huge.resize(ProviderLogoLoader::kMaxBytes + 1, '\0');
    // Sent by the server's own thread faster than the main thread takes it in.
    ScriptedResponse streamed{200, smallPNG(), "image/png"};
    streamed.streamedBytes = 256u * 1024 * 1024;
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
    const PeakMemoryGrowth growth;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.setResponse(c.path, c.response);
        EXPECT_FALSE(load(at(c.path)));
    }
    const auto grown = growth.bytes();
    if (!grown) {
        GTEST_SKIP() << "the kernel cannot reset this process's peak memory (/proc/self/clear_refs)";
    }
    EXPECT_LT(*grown, kGrowthBound) << "an answer was read past the size limit";
}

// A loader may go while a load is under way, its image being fetched or
// decoded: no completion runs after that.
TEST(LogoLoaderLifetimeTest, NoCompletionAfterTheLoaderIsGone) {
    LoopbackHttpServer server;
    ManualScheduler scheduler;
    HttpClient client;
    QImage large(ProviderLogoImages::kMaxDimension, ProviderLogoImages::kMaxDimension, QImage::Format_ARGB32);
    large.fill(Qt::green);
    server.setResponse("/logo.png", {200, encoded(large, "PNG"), "image/png"});

    int completions = 0;
    auto loader = std::make_unique<ProviderLogoImages>(client, scheduler);
    auto exchange = loader->load(QUrl(server.baseURL() + "/logo.png"), [&](std::optional<QImage>) { ++completions; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return exchange->isFinished(); }, 20000));
    const int before = completions;
    loader.reset();
    scheduler.runPosted();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(completions, before);
}

// Many logos asked for at once from one server open a few connections,
// not one each: a desktop session has only so many descriptors, and the
// program's saves need some.
TEST_F(LogoLoaderTest, ManyLogosAtOnceShareAFewConnections) {
    constexpr int kLogos = 100;
    const QByteArray answer = smallPNGAnswer();
    testing::RawHttpServer logos([&answer](QTcpSocket& socket) { socket.write(answer); });
    int loaded = 0;
    std::vector<std::shared_ptr<HttpTask>> loads;
    for (int i = 0; i < kLogos; ++i) {
        loads.push_back(loader.load(QUrl(logos.baseURL() + "/logo-" + QString::number(i) + ".png"),
                                    [&loaded](std::optional<QImage> image) { loaded += image ? 1 : 0; }));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            scheduler.runPosted();
            return std::all_of(loads.begin(), loads.end(), [](const auto& load) { return load->isFinished(); }) &&
                   loaded == kLogos;
        },
        20000))
        << loaded << " of " << kLogos << " loaded";
    EXPECT_LE(logos.connectionCount(), static_cast<std::size_t>(HttpClient::kMaxConnectionsPerOrigin));
}

// A logo's address comes from a web answer: one at a name that only begins
// like this machine's ("localhost.", which DNS resolves to anywhere) goes
// through the proxy the environment names, so it cannot reveal the user's
// own address.
TEST_F(LogoLoaderTest, ALogoAtANameLikeThisMachinesGoesThroughTheProxy) {
    const QByteArray answer = smallPNGAnswer();
    testing::RawHttpServer proxy([&answer](QTcpSocket& socket) { socket.write(answer); });
    const testing::ProxyEnvironment environment(
        {{"http_proxy", "http://127.0.0.1:" + QByteArray::number(QUrl(proxy.baseURL()).port())}});
    const auto image = load(QStringLiteral("http://localhost.example.test/logo.png"));
    EXPECT_TRUE(image);
    ASSERT_EQ(proxy.heads().size(), 1u);
    EXPECT_TRUE(proxy.heads().front().startsWith("GET http://localhost.example.test/logo.png HTTP/1.1\r\n"))
        << proxy.heads().front().toStdString();
}

TEST_F(LogoLoaderTest, OnlyAbsoluteWebAddressesAreFetched) {
    for (const QString& address :
         {QString("file:///etc/hostname"), QString("data:image/png;base64,iVBORw0KGgo="),
          QString("qrc:/images/tessivo-logo"), QString("/logo.png"), QString("ftp://127.0.0.1/logo.png")}) {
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
    std::optional<QImage> result = QImage(1, 1, QImage::Format_ARGB32);
    exchange = loader.load(QUrl(at("/silent")), [&](std::optional<QImage> image) {
        done = true;
        result = std::move(image);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 20000));
    EXPECT_FALSE(done);
    scheduler.advance(ProviderLogoLoader::kIdleTimeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    EXPECT_FALSE(result);
    server.releaseStalls();
}

TEST(LogoDecodeTest, OnlySmallRasterImages) {
    QImage wide(ProviderLogoImages::kMaxDimension + 1, 1, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    QImage edge(ProviderLogoImages::kMaxDimension, 1, QImage::Format_ARGB32);
    edge.fill(Qt::blue);
    QImage square(ProviderLogoImages::kMaxDimension, ProviderLogoImages::kMaxDimension, QImage::Format_ARGB32);
    square.fill(QColor(0, 0, 255, 128));
    const std::string png = smallPNG();
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    };
    // clang-format off
    const Case cases[] = {
        {"png", png, true},
        {"jpeg", encoded(QImage(8, 8, QImage::Format_RGB32), "JPEG"), true},
        {"largest side allowed", encoded(edge, "PNG"), true},
        {"largest image allowed", encoded(square, "PNG"), true},
        {"too wide", encoded(wide, "PNG"), false},
        {"truncated png", png.substr(0, png.size() / 2), false},
        {"svg document", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)",
         false},
        {"plain text", "hello", false},
        {"empty", "", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProviderLogoImages::decode(QByteArray::fromStdString(c.bytes)).has_value(), c.decodes);
    }
}

// Files whose headers declare a small image while what they decode to is
// far larger: each is refused without decoding that much.
TEST(LogoDecodeTest, ImagesLargerThanTheirHeadersSayAreRefusedAtTheirCost) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"icon wrapping a 5790 x 5790 PNG", iconWrapping(blackPNG(5790))},
        {"GIF with a 15431 x 2163 screen", wideScreenGIF()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PeakMemoryGrowth growth;
        EXPECT_FALSE(ProviderLogoImages::decode(c.bytes));
        const auto grown = growth.bytes();
        if (!grown) {
            GTEST_SKIP() << "the kernel cannot reset this process's peak memory (/proc/self/clear_refs)";
        }
        EXPECT_LT(*grown, kGrowthBound);
    }
}

}  // namespace
}  // namespace zembo

// The two share cards: one fixed look, drawn the same every time, over a
// backdrop that falls back to a plain fill.
#include "ui/share/speed_test_share_card.h"
#include "ui/share/usage_share_card.h"

#include "render_probe.h"
#include "ui/kit/fonts.h"
#include "ui/share/share_card_canvas.h"
#include "ui/share/share_card_layout.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace zembo {
namespace {

const SpeedTestResult kResult{245.3, 0.0, 12, 3, Date::fromUnixSeconds(1'772'723'220)};

UsageShareSnapshot snapshot(const QString& symbol) {
    UsageShareSnapshot s;
    s.periodTitle = QStringLiteral("This Month");
    s.amount = {QStringLiteral("3"), QStringLiteral("GB")};
    s.rateTitle = QStringLiteral("Per day");
    s.rate = {QStringLiteral("0.27"), QStringLiteral("GB")};
    s.speedTitle = QStringLiteral("Avg Speed");
    s.speed = {QStringLiteral("87.3"), QStringLiteral("Mbps")};
    s.contextTitle = QStringLiteral("Networks");
    s.contextValue = QStringLiteral("3");
    s.contextUnit = QStringLiteral("networks");
    s.contextSymbol = symbol;
    s.timestamp = Date::fromUnixSeconds(1'772'723'220);
    return s;
}

ShareCardOptions options(const QString& backdrop = QStringLiteral(":/zembo/share/ZemboShareBackground.svg")) {
    ShareCardOptions o;
    o.timeZone = QTimeZone::utc();
    o.backdropPath = backdrop;
    return o;
}

// A point of the design space (y up) on the picture.
QPointF onCard(double x, double y) { return {x * share_card::kScaleX, (819 - y) * share_card::kScaleY}; }

TEST(ShareCardsTest, CardsAreTheSameEveryTimeAndInEitherScheme) {
    QImage speed[2];
    QImage usage[2];
    for (int i = 0; i < 2; ++i) {
        testing::SchemeScope scheme(i == 0 ? ColorScheme::light : ColorScheme::dark);
        speed[i] = renderSpeedTestShareCard(kResult, options());
        usage[i] = renderUsageShareCard(snapshot(QStringLiteral("point.3.connected.trianglepath.dotted")), options());
    }
    EXPECT_EQ(speed[0].size(), QSize(720, 572));
    EXPECT_EQ(speed[0], speed[1]);
    EXPECT_EQ(usage[0], usage[1]);
    EXPECT_NE(speed[0], usage[0]);

    ShareCardOptions twice = options();
    twice.devicePixelRatio = 2;
    const QImage sharp = renderSpeedTestShareCard(kResult, twice);
    EXPECT_EQ(sharp.size(), QSize(1440, 1144));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
}

// The date line of the speed card has the narrower room of the two cards,
// 330 points after its bullet; "17 December 2026 at 12:49 P…" lost its last
// letter there. Every minute of the day, on the widest days of the longest
// months, reads whole.
TEST(ShareCardsTest, TheDateLineReadsWholeAtEveryTimeOfDay) {
    ASSERT_TRUE(fonts::interInstalled());
    constexpr double kSpeedCardDateRoom = 774 - (412 + 32);
    for (const int month : {2, 9, 11, 12}) {
        for (const int day : {17, 28, 30}) {
            if (!QDate(2026, month, day).isValid()) continue;
            for (int minute = 0; minute < 24 * 60; ++minute) {
                const QDateTime when(QDate(2026, month, day), QTime(minute / 60, minute % 60), QTimeZone::utc());
                const QString text =
                    share_card::dateText(Date::fromUnixSeconds(when.toSecsSinceEpoch()), QTimeZone::utc());
                ASSERT_EQ(ShareCardCanvas::dateLineFit(text, kSpeedCardDateRoom).text, text);
            }
        }
    }
}

TEST(ShareCardsTest, BackdropFallsBackToMintAndStretchesAnImage) {
    QTemporaryDir dir;
    const QString unreadable = dir.filePath(QStringLiteral("backdrop.png"));
    QFile bad(unreadable);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not an image");
    bad.close();
    const QColor mint = QColor::fromRgbF(0.94f, 0.97f, 0.96f);
    for (const QString& path : {dir.filePath(QStringLiteral("missing.png")), unreadable}) {
        const QImage card = renderSpeedTestShareCard(kResult, options(path));
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(card, onCard(5, 5)), mint, 1)) << path.toStdString();
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(card, onCard(1025, 400)), mint, 1)) << path.toStdString();
    }

    // A wide two-colour picture covers the card from edge to edge, stretched.
    QImage wide(400, 40, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 40; ++y) {
        for (int x = 200; x < 400; ++x) {
            wide.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    const QString widePath = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(widePath));
    const QImage card = renderSpeedTestShareCard(kResult, options(widePath));
    for (double y : {3.0, 816.0}) {
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(card, onCard(5, y)), Qt::red, 2));
        EXPECT_TRUE(testing::colorNear(testing::pixelAt(card, onCard(1025, y)), Qt::blue, 2));
    }
}

// A known symbol is drawn in ink inside its white badge; an unknown one
// leaves the badge empty while the tile's texts are drawn.
TEST(ShareCardsTest, UnknownSymbolLeavesItsBadgeEmpty) {
    const QRectF badge = share_card::flipped(QRectF(914, 188, 50, 50));
    const QRectF symbolArea(badge.x() + 15, badge.y() + 15, 20, 20);
    const QRectF onImage(symbolArea.x() * share_card::kScaleX, symbolArea.y() * share_card::kScaleY,
                         symbolArea.width() * share_card::kScaleX, symbolArea.height() * share_card::kScaleY);
    const QRectF valueArea(716 * share_card::kScaleX, (819 - 169) * share_card::kScaleY, 60, 50);
    for (const auto& [symbol, drawn] : {std::pair{QStringLiteral("point.3.connected.trianglepath.dotted"), true},
                                        std::pair{QStringLiteral("no.such.symbol"), false}}) {
        const QImage card = renderUsageShareCard(snapshot(symbol), options());
        const QColor badgeColour = testing::pixelAt(card, onImage.topLeft() + QPointF(1, 1));
        EXPECT_EQ(testing::inkBounds(card, badgeColour, onImage, 40).isEmpty(), !drawn) << symbol.toStdString();
        EXPECT_FALSE(testing::inkBounds(card, testing::pixelAt(card, valueArea.topLeft()), valueArea, 40).isEmpty());
    }
}

}  // namespace
}  // namespace zembo

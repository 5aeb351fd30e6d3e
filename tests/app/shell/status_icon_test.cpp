#include "app/shell/status_icon_image.h"
#include "app/shell/tray_status_icon.h"

#include "motion_probe.h"
#include "qt_printers.h"
#include "render_probe.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include <set>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using testing::colorNear;
using testing::inkBounds;
using testing::pixelAt;

const TrayStatus kSpeed{"bolt.horizontal.fill", "48.6 Mbps", 48.6};

// The animations of this thread, driven by the test: all of them run on the
// thread's one driver, which starts with the first of them. It counts the
// starts, and moves the animations on only when told.
class ManualAnimations final : public QAnimationDriver {
public:
    ManualAnimations() {
        connect(this, &QAnimationDriver::started, this, [this] { ++starts; });
        install();
    }
    ~ManualAnimations() override { uninstall(); }
    qint64 elapsed() const override { return elapsed_; }
    void start() override {
        elapsed_ = 0;
        QAnimationDriver::start();
    }
    void step(qint64 milliseconds) {
        elapsed_ += milliseconds;
        advance();
    }
    int starts = 0;

private:
    qint64 elapsed_ = 0;
};

// A few turns of the main loop: an animation reaches the thread's driver
// through calls queued one after the other.
void startAnimations() {
    for (int turn = 0; turn < 4; ++turn) QCoreApplication::sendPostedEvents();
}

TEST(StatusIconTest, SquareIconHoldsTheSymbolAlone) {
    for (const double ratio : {1.0, 2.0}) {
        const QImage image = statusIconImage(TrayStatus{"arrow.down.circle.fill", "1.2 GB", 1.2}, QSize(24, 24), ratio,
                                             QColor(20, 40, 200));
        EXPECT_EQ(image.size(), QSize(24, 24) * ratio);
        const QRectF ink = inkBounds(image, Qt::transparent);
        // The circle fills most of the icon, centred.
        EXPECT_GT(ink.width(), 16);
        EXPECT_NEAR(ink.center().x(), 12, 1);
        EXPECT_NEAR(ink.center().y(), 12, 1);
        EXPECT_TRUE(colorNear(pixelAt(image, QPointF(12, 5)), QColor(20, 40, 200), 40));
    }
}

TEST(StatusIconTest, WideIconShowsTheFigureBesideTheSymbol) {
    const QImage image = statusIconImage(kSpeed, QSize(96, 22), 1.0, Qt::black);
    const QRectF symbol = inkBounds(image, Qt::transparent, QRectF(0, 0, 14, 22));
    const QRectF figure = inkBounds(image, Qt::transparent, QRectF(16, 0, 80, 22));
    EXPECT_FALSE(symbol.isEmpty());
    ASSERT_FALSE(figure.isEmpty());
    // "48.6 Mbps" at 12 pixels: one line, a little wider than it is tall.
    EXPECT_GT(figure.width(), 40);
    EXPECT_LT(figure.height(), 14);
    // The same figure in a square icon is not drawn at all.
    const QImage square = statusIconImage(kSpeed, QSize(22, 22), 1.0, Qt::black);
    EXPECT_LT(inkBounds(square, Qt::transparent).width(), 22);
}

// At scale 2 a tray gives a 44 by 22 pixel icon (22 by 11 points): a short
// figure fits beside the symbol; a longer one, cut to a few characters
// there ("137 \u2026"), leaves the symbol alone, centred.
TEST(StatusIconTest, AFigureWithoutRoomLeavesTheSymbolAloneInTheIcon) {
    struct Case {
        TrayStatus status;
        bool figureShows;
    };
    const Case cases[] = {
        {{"arrow.down.circle.fill", "0 KB", 0}, true},
        {{"bolt.horizontal.fill", "48.6 Mbps", 48.6}, false},
    };
    for (const Case& c : cases) {
        const QImage image = statusIconImage(c.status, QSize(22, 11), 2.0, Qt::black);
        const QRectF ink = inkBounds(image, Qt::transparent);
        if (c.figureShows) {
            EXPECT_GT(ink.width(), 16) << qPrintable(c.status.label);
        } else {
            EXPECT_NEAR(ink.center().x(), 11, 0.5) << qPrintable(c.status.label);
            EXPECT_LT(ink.width(), 10) << qPrintable(c.status.label);
        }
    }
}

// At scale 2 the tray gives the icon room for a figure in principle, yet a
// rate leaves the symbol alone there: its changes roll nothing, so the
// closed program does not wake for frames nobody sees. A figure the icon
// draws still rolls.
TEST(StatusIconTest, AFigureTheIconLeavesOutNeverRolls) {
    testing::MotionOn motion;
    ManualAnimations animations;
    TrayStatusIcon tray(nullptr, [] { return QRect(1200, 0, 22, 11); });
    for (const TrayStatus& status : {kSpeed, TrayStatus{"bolt.horizontal.fill", "52.1 Mbps", 52.1},
                                     TrayStatus{"bolt.horizontal.fill", "9.7 Mbps", 9.7}}) {
        tray.setStatus(status);
        startAnimations();
        EXPECT_EQ(animations.starts, 0) << qPrintable(status.label);
    }
    tray.setStatus({"arrow.down.circle.fill", "0 KB", 0});
    tray.setStatus({"arrow.down.circle.fill", "1 KB", 0.001});
    startAnimations();
    EXPECT_EQ(animations.starts, 1);
}

// A figure's roll is drawn in the icon's own pictures, one for each frame,
// on a painter and without a widget, and it ends in the picture of the new
// figure at rest.
TEST(StatusIconTest, TheIconDrawsEachFrameOfARollWithoutAWidget) {
    testing::MotionOn motion;
    ManualAnimations animations;
    const qsizetype widgets = QApplication::allWidgets().size();
    const QSize slot(96, 22);
    TrayStatusIcon tray(nullptr, [slot] { return QRect(QPoint(1100, 0), slot); });
    tray.show();
    const TrayStatus rolled{"arrow.down.circle.fill", "1.3 GB", 1.3};
    tray.setStatus({"arrow.down.circle.fill", "1.2 GB", 1.2});
    tray.setStatus(rolled);
    startAnimations();
    ASSERT_EQ(animations.starts, 1);
    std::set<qint64> pictures;
    for (int frame = 0; frame < 60; ++frame) {
        animations.step(16);
        pictures.insert(tray.systemTrayIcon().icon().cacheKey());
    }
    EXPECT_GT(pictures.size(), 5U);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    const QImage last = tray.systemTrayIcon().icon().pixmap(slot, 1.0).toImage();
    const QImage rest = statusIconImage(rolled, slot, 1.0, trayTint());
    EXPECT_TRUE(last.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                rest.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << "the roll did not end in the figure at rest";
}

// Asking the tray where the icon is costs a round trip to the X server, a
// wake of its own: a figure the icon leaves out changes nothing in its
// picture, and asks nothing. A figure that shows asks, for the room it is
// drawn in.
TEST(StatusIconTest, AFigureTheIconLeavesOutAsksTheTrayNothing) {
    int asks = 0;
    TrayStatusIcon tray(nullptr, [&asks] {
        ++asks;
        return QRect(1200, 0, 22, 11);
    });
    tray.setStatus(kSpeed);
    const int first = asks;
    EXPECT_GT(first, 0);
    for (const TrayStatus& status :
         {TrayStatus{"bolt.horizontal.fill", "52.1 Mbps", 52.1}, TrayStatus{"bolt.horizontal.fill", "9.7 Mbps", 9.7}}) {
        tray.setStatus(status);
        EXPECT_EQ(asks, first) << qPrintable(status.label);
    }
    tray.setStatus({"bolt.horizontal.fill", "0 KB", 0});
    EXPECT_GT(asks, first);
}

TEST(StatusIconTest, TrayIconCarriesTheFigureInItsTooltip) {
    TrayStatusIcon tray;
    tray.setStatus(kSpeed);
    EXPECT_EQ(tray.systemTrayIcon().toolTip(), "48.6 Mbps");
    EXPECT_FALSE(tray.systemTrayIcon().icon().isNull());
    EXPECT_EQ(tray.status(), kSpeed);
}

// The figure lives in the tooltip wherever the icon has no room beside the
// symbol: a new figure changes the tooltip and keeps the picture, a new
// symbol draws a new picture.
TEST(StatusIconTest, TrayIconDrawsAgainOnlyWhatItsPictureShows) {
    TrayStatusIcon tray;
    tray.setStatus(kSpeed);
    const qint64 speedPicture = tray.systemTrayIcon().icon().cacheKey();
    struct Step {
        TrayStatus status;
        bool newPicture;
    };
    const Step steps[] = {
        {{"bolt.horizontal.fill", "52.1 Mbps", 52.1}, false},
        {{"bolt.horizontal.fill", "52.1 Mbps", 52.1}, false},
        {{"arrow.down.circle.fill", "1.2 GB", 1.2}, true},
        {{"arrow.down.circle.fill", "1.3 GB", 1.3}, false},
    };
    qint64 picture = speedPicture;
    for (const Step& step : steps) {
        tray.setStatus(step.status);
        EXPECT_EQ(tray.systemTrayIcon().toolTip(), step.status.label);
        const qint64 now = tray.systemTrayIcon().icon().cacheKey();
        EXPECT_EQ(now != picture, step.newPicture) << qPrintable(step.status.label);
        picture = now;
    }
}

}  // namespace
}  // namespace zembo

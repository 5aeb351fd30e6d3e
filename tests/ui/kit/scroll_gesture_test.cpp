#include "ui/kit/scroll_gesture_monitor.h"
#include "x11_wheel_events.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

namespace zembo {
namespace {

using Kind = ScrollGestureKind;

ScrollEventFacts facts(double dx, double dy, QPointF point = {50, 100}, bool momentum = false) {
    ScrollEventFacts e;
    e.point = point;
    e.viewSize = QSizeF(300, 200);
    e.dx = dx;
    e.dy = dy;
    e.momentum = momentum;
    return e;
}

TEST(ScrollGestureGates, EveryGateInTurn) {
    struct Case {
        const char* what;
        Kind kind;
        ScrollEventFacts event;
        double bottomExclusion;
        bool overScrollArea;
        std::optional<double> passed;
    };
    ScrollEventFacts gone = facts(-20, 0);
    gone.monitorAlive = false;
    ScrollEventFacts windowless = facts(-20, 0);
    windowless.viewInWindow = false;
    const Case cases[] = {
        {"monitor gone", Kind::horizontalSwipe, gone, 0, false, std::nullopt},
        {"view not in a window", Kind::horizontalSwipe, windowless, 0, false, std::nullopt},
        {"dx 4 exactly", Kind::horizontalSwipe, facts(4.0, 0), 0, false, std::nullopt},
        {"dx -5 dy 3 dominates", Kind::horizontalSwipe, facts(-5, 3), 0, false, -5.0},
        {"dx 5 dy 4 does not dominate", Kind::horizontalSwipe, facts(5, 4), 0, false, std::nullopt},
        {"dx over a horizontal scroll area", Kind::horizontalSwipe, facts(-20, 0), 0, true, std::nullopt},
        {"momentum never fires", Kind::horizontalSwipe, facts(-80, 0, {50, 100}, true), 0, false, std::nullopt},
        {"bottom strip, its top boundary included", Kind::horizontalSwipe, facts(-20, 0, {50, 72}), 72, false,
         std::nullopt},
        {"just above the strip", Kind::horizontalSwipe, facts(-20, 0, {50, 72.01}), 72, false, -20.0},
        {"exclusion 0 ignores only the bottom line", Kind::horizontalSwipe, facts(-20, 0, {50, 0}), 0, false,
         std::nullopt},
        {"left edge included", Kind::horizontalSwipe, facts(-20, 0, {0, 100}), 0, false, -20.0},
        {"right edge excluded", Kind::horizontalSwipe, facts(-20, 0, {300, 100}), 0, false, std::nullopt},
        {"top edge excluded", Kind::horizontalSwipe, facts(-20, 0, {50, 200}), 0, false, std::nullopt},
        {"dy 7 exactly", Kind::verticalSwipe, facts(0, 7.0), 0, false, std::nullopt},
        {"dy 8 passes signed", Kind::verticalSwipe, facts(1, -8), 0, false, -8.0},
        {"dy 8 dx 6 does not dominate", Kind::verticalSwipe, facts(6, 8), 0, false, std::nullopt},
        {"vertical ignores scroll areas", Kind::verticalSwipe, facts(0, 9), 0, true, 9.0},
        {"vertical bottom strip", Kind::verticalSwipe, facts(0, 9, {50, 10}), 72, false, std::nullopt},
        {"wheel 0.8 exactly", Kind::wheel, facts(0, 0.8), 0, false, std::nullopt},
        {"wheel 1 notch", Kind::wheel, facts(0, 1), 0, false, 1.0},
        {"wheel ignores dx", Kind::wheel, facts(50, -0.9), 0, false, -0.9},
        {"wheel on the bottom edge", Kind::wheel, facts(0, 3, {50, 0}), 72, false, 3.0},
        {"wheel momentum", Kind::wheel, facts(0, 30, {50, 50}, true), 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int treeWalks = 0;
        const auto result = scrollGestureDelta(c.kind, c.event, c.bottomExclusion, [&] {
            ++treeWalks;
            return c.overScrollArea;
        });
        EXPECT_EQ(result, c.passed);
        // The view-tree walk is the last gate, asked only of horizontal candidates.
        if (c.kind != Kind::horizontalSwipe) {
            EXPECT_EQ(treeWalks, 0);
        }
    }
}

// What the gates compare: pixel deltas as they are, a touchpad's travel
// where it gives only an angle (X11), else a line per wheel notch; a tilt
// notch never swipes, a brisk touchpad swipe does.
TEST(ScrollGestureGates, DeltasAreATouchpadsTravelOrAWheelsLines) {
    struct Case {
        const char* what;
        WheelMovement movement;
        QPointF delta;
        bool swipes;  // passes the horizontal monitor's gates
    };
    const Case cases[] = {
        {"pixel delta from a touchpad", {QPointF(-12, 2), QPoint(-24, 4), true}, QPointF(-12, 2), true},
        {"pixel delta from a mouse", {QPointF(-6, 0), QPoint(-120, 0), false}, QPointF(-6, 0), true},
        {"X11 touchpad, 10 px sideways", {QPointF(), QPoint(-80, 8), true}, QPointF(-10, 1), true},
        {"X11 touchpad, 3 px sideways", {QPointF(), QPoint(24, 0), true}, QPointF(3, 0), false},
        {"mouse wheel notch", {QPointF(), QPoint(0, -120), false}, QPointF(0, -1), false},
        {"tilt wheel notch", {QPointF(), QPoint(-120, 0), false}, QPointF(-1, 0), false},
        {"five tilt notches at once", {QPointF(), QPoint(600, 0), false}, QPointF(5, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPointF delta = scrollingDelta(c.movement);
        EXPECT_EQ(delta, c.delta);
        EXPECT_EQ(scrollGestureDelta(Kind::horizontalSwipe, facts(delta.x(), delta.y()), 0).has_value(), c.swipes);
    }
}

// A window with a target that records the wheel events it receives, and a
// horizontal monitor over a view that fills it.
class WheelWindow : public QWidget {
public:
    WheelWindow() {
        resize(300, 200);
        target = new Recorder(this);
        target->setGeometry(rect());
        monitor = new PanelHorizontalScrollMonitor([this](double dx) { swipes.push_back(dx); }, 72, this);
        show();
    }

    // Sends a wheel event at a window point the way the platform does: to the window first.
    void wheel(QPointF at, QPoint pixelDelta, Qt::ScrollPhase phase = Qt::ScrollUpdate) {
        QWheelEvent event(at, mapToGlobal(at), pixelDelta, pixelDelta * 2, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(windowHandle(), &event);
    }

    struct Recorder : QWidget {
        using QWidget::QWidget;
        int received = 0;
        void wheelEvent(QWheelEvent* event) override {
            ++received;
            event->accept();
        }
    };
    Recorder* target;
    PanelHorizontalScrollMonitor* monitor;
    std::vector<double> swipes;
};

TEST(ScrollGestureMonitorWidget, AConsumedEventNeverReachesItsTarget) {
    WheelWindow window;
    window.wheel({150, 50}, {-12, 2});  // 150 above the 72-point bottom strip: a swipe
    EXPECT_EQ(window.swipes, std::vector<double>{-12});
    EXPECT_EQ(window.target->received, 0);

    window.wheel({150, 180}, {-12, 2});  // inside the bottom strip (y up: 20)
    window.wheel({150, 50}, {-3, 0});    // too small
    window.wheel({150, 50}, {-40, 0}, Qt::ScrollMomentum);
    EXPECT_EQ(window.swipes.size(), 1u);
    EXPECT_EQ(window.target->received, 3);
}

// Wheel events as Qt's X11 plugin delivers them: a touchpad's travel moves
// the monitors as a trackpad's points do, a mouse's notch is one line.
TEST(ScrollGestureMonitorWidget, UnderX11ATouchpadSwipesAndAMouseNotchIsOneLine) {
    using testing::x11Mouse;
    using testing::x11Touchpad;
    using testing::x11TouchpadAngleDelta;
    WheelWindow window;
    testing::sendX11Wheel(window, {150, 50}, x11Touchpad(), x11TouchpadAngleDelta({-16, 1}));
    testing::sendX11Wheel(window, {150, 50}, x11Touchpad(), x11TouchpadAngleDelta({3, 0}));  // too small
    testing::sendX11Wheel(window, {150, 50}, x11Mouse(), QPoint(-120, 0));                   // a tilt notch
    EXPECT_EQ(window.swipes, std::vector<double>{-16});
    EXPECT_EQ(window.target->received, 2);

    std::vector<double> verticals;
    new PanelVerticalScrollMonitor([&](double dy) { verticals.push_back(dy); }, 72, &window);
    testing::sendX11Wheel(window, {150, 50}, x11Touchpad(), x11TouchpadAngleDelta({0, -12}));
    testing::sendX11Wheel(window, {150, 50}, x11Mouse(), QPoint(0, -120));
    EXPECT_EQ(verticals, std::vector<double>{-12});

    auto* card = new QWidget(&window);
    card->setGeometry(0, 0, 300, 200);
    std::vector<double> wheels;
    new ScrollWheelMonitor([&](double dy) { wheels.push_back(dy); }, card);
    card->show();
    testing::sendX11Wheel(window, {150, 50}, x11Mouse(), QPoint(0, 120));
    testing::sendX11Wheel(window, {150, 50}, x11Touchpad(), x11TouchpadAngleDelta({0, 2}));
    EXPECT_EQ(wheels, (std::vector<double>{1, 2}));
}

TEST(ScrollGestureMonitorWidget, NewCallbackAndExclusionApplyToTheNextEventAndRemovalStopsIt) {
    WheelWindow window;
    std::vector<double> other;
    window.monitor->setOnScroll([&](double dx) { other.push_back(dx); });
    window.monitor->setBottomExclusion(190);  // now almost the whole height
    window.wheel({150, 50}, {-12, 0});
    EXPECT_TRUE(other.empty());
    window.monitor->setBottomExclusion(0);
    window.wheel({150, 50}, {9, 0});
    EXPECT_EQ(other, std::vector<double>{9});

    delete window.monitor;
    window.wheel({150, 50}, {9, 0});
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(window.target->received, 2);
}

TEST(ScrollGestureMonitorWidget, ActsOnlyOnTheEventsOfItsOwnVisibleWindow) {
    WheelWindow panel;
    panel.move(200, 150);
    // Another window lying exactly where the panel is (the settings window
    // under a closed panel).
    WheelWindow::Recorder other;
    other.setGeometry(panel.geometry());
    other.show();
    auto wheelOther = [&](QPointF at) {
        QWheelEvent event(at, other.mapToGlobal(at), QPoint(-12, 0), QPoint(-24, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::ScrollUpdate, false);
        QApplication::sendEvent(other.windowHandle(), &event);
    };
    ASSERT_EQ(other.mapToGlobal(QPoint(150, 50)), panel.mapToGlobal(QPoint(150, 50)));

    wheelOther({150, 50});  // both on screen: the other window's event is its own
    EXPECT_TRUE(panel.swipes.empty());
    EXPECT_EQ(other.received, 1);

    // Hidden, the monitor watches nothing at all.
    panel.hide();
    EXPECT_EQ(panel.monitor->watchedWindow(), nullptr);
    wheelOther({150, 50});
    EXPECT_TRUE(panel.swipes.empty());
    EXPECT_EQ(other.received, 2);

    panel.show();
    EXPECT_EQ(panel.monitor->watchedWindow(), panel.windowHandle());
    panel.wheel({150, 50}, {-12, 0});
    EXPECT_EQ(panel.swipes, std::vector<double>{-12});
}

// A monitor over an inner view: its area is that view's, and it follows the
// view's own showing and hiding, and a move to another window.
TEST(ScrollGestureMonitorWidget, WatchesTheWindowOfItsViewOverThatViewAlone) {
    WheelWindow window;
    delete window.monitor;
    auto* card = new QWidget(&window);
    card->setGeometry(0, 0, 150, 100);
    std::vector<double> wheels;
    auto* wheel = new ScrollWheelMonitor([&](double dy) { wheels.push_back(dy); }, card);
    EXPECT_EQ(wheel->parent(), card);
    EXPECT_EQ(wheel->watchedWindow(), nullptr);  // the card is not shown yet
    card->show();
    EXPECT_EQ(wheel->watchedWindow(), window.windowHandle());

    window.wheel({40, 99}, {0, 3});   // the card's bottom edge counts
    window.wheel({200, 50}, {0, 3});  // beside the card
    EXPECT_EQ(wheels, std::vector<double>{3});
    EXPECT_EQ(window.target->received, 1);

    card->hide();
    window.wheel({40, 50}, {0, 3});
    EXPECT_EQ(wheels.size(), 1u);

    QWidget elsewhere;
    elsewhere.resize(200, 200);
    elsewhere.show();
    card->setParent(&elsewhere);
    card->show();
    EXPECT_EQ(wheel->watchedWindow(), elsewhere.windowHandle());
    QWheelEvent event(QPointF(40, 50), elsewhere.mapToGlobal(QPointF(40, 50)), QPoint(0, -2), QPoint(0, -4),
                      Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
    QApplication::sendEvent(elsewhere.windowHandle(), &event);
    EXPECT_EQ(wheels, (std::vector<double>{3, -2}));
}

TEST(ScrollGestureMonitorWidget, HorizontalContentKeepsItsOwnSideways) {
    QWidget window;
    window.resize(300, 200);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* wide = new QScrollArea;
    auto* narrow = new QScrollArea;
    for (QScrollArea* area : {wide, narrow}) {
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidgetResizable(false);
        layout->addWidget(area);
    }
    window.show();
    layout->activate();
    auto* wideDocument = new QWidget;
    wideDocument->resize(wide->viewport()->width() + 2, 40);
    wide->setWidget(wideDocument);
    auto* flushDocument = new QWidget;
    flushDocument->resize(narrow->viewport()->width() + 1, 40);
    narrow->setWidget(flushDocument);
    // A chart in the narrow area declares part of itself as scrolling
    // sideways; a layer over it that takes no pointer hides nothing.
    auto* chart = new QWidget(flushDocument);
    chart->setGeometry(100, 0, 100, 40);
    setHorizontalScrollArea(chart, QRect(20, 0, 40, 40));
    auto* layer = new QWidget(flushDocument);
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setGeometry(flushDocument->rect());
    chart->show();
    layer->show();
    const QPointF declared = QPointF(chart->mapTo(&window, QPoint(20, 0)));

    // Over a document more than 1 point wider than its viewport: yes; at
    // most 1 point wider: no, unless a declared area lies there.
    EXPECT_TRUE(isOverHorizontalScrollArea(&window, wide->mapTo(&window, QPointF(60, 20))));
    EXPECT_FALSE(isOverHorizontalScrollArea(&window, narrow->mapTo(&window, QPointF(60, 20))));
    EXPECT_TRUE(isOverHorizontalScrollArea(&window, declared));
    EXPECT_TRUE(isOverHorizontalScrollArea(&window, declared + QPointF(39.5, 39.5)));
    EXPECT_FALSE(isOverHorizontalScrollArea(&window, declared + QPointF(40, 10)));  // far edge is outside
    EXPECT_FALSE(isOverHorizontalScrollArea(&window, declared + QPointF(-1, 10)));  // the chart's own start

    setHorizontalScrollArea(chart, QRegion());  // declared away
    EXPECT_FALSE(isOverHorizontalScrollArea(&window, declared));
}

}  // namespace
}  // namespace zembo

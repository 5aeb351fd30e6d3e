#pragma once

#include "fake_clock.h"
#include "fake_desktop_integration.h"
#include "manual_scheduler.h"
#include "platform/user_defaults.h"
#include "recording_product_analytics.h"
#include "ui/charts/chart_environment.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace zembo::testing {

// A chart environment of fakes: time and queued work move only when the
// test says so, analytics are recorded, the defaults live in memory, the
// desktop answers as the test sets it.
struct ChartTestEnvironment {
    FakeClock clock;
    ManualScheduler scheduler{&clock};
    UserDefaults defaults;
    RecordingProductAnalytics analytics;
    FakeDesktopIntegration desktop;
    ChartEnvironment environment{scheduler, defaults, analytics, clock, desktop};
};

// Pointer events as the window system delivers them.
inline void movePointer(QWidget* widget, QPointF position) {
    QMouseEvent event(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void leavePointer(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

inline void doubleClick(QWidget* widget, QPointF position) {
    QMouseEvent event(QEvent::MouseButtonDblClick, position, widget->mapToGlobal(position), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace zembo::testing

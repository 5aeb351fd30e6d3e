/*
 * Builds wheel events as Qt's X11 plugin delivers them and sends them through the window. Each
 * device is created once, on first use, and parented to the application so it is deleted with it.
 * The application must therefore exist by the first call.
 */
#include "x11_wheel_events.h"

#include <QApplication>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace zembo::testing {

// Both go with the application.
const QPointingDevice& x11Touchpad() {
    static const auto* device =
        new QPointingDevice(QStringLiteral("SynPS/2 Synaptics TouchPad"), 11, QInputDevice::DeviceType::TouchPad,
                            QPointingDevice::PointerType::Finger,
                            QInputDevice::Capability::Position | QInputDevice::Capability::Scroll |
                                QInputDevice::Capability::MouseEmulation,
                            2, 3, QString(), QPointingDeviceUniqueId(), QCoreApplication::instance());
    return *device;
}

const QPointingDevice& x11Mouse() {
    static const auto* device = new QPointingDevice(
        QStringLiteral("Logitech USB Optical Mouse"), 12, QInputDevice::DeviceType::Mouse,
        QPointingDevice::PointerType::Generic,
        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll | QInputDevice::Capability::Hover, 1, 7,
        QString(), QPointingDeviceUniqueId(), QCoreApplication::instance());
    return *device;
}

QPoint x11TouchpadAngleDelta(QPointF travel) {
    // The plugin's integer angle of travel / 15 steps, 120 each.
    const auto angle = [](double pixels) { return static_cast<int>(pixels / 15.0 * 120.0); };
    // Travel is converted to angle: 30 pixels give 240 and 22.5 give 180. The fraction is cut
    // toward zero, so 0.1 pixel gives 0 and sends no angle at all.
    return QPoint(angle(travel.x()), angle(travel.y()));
}

void sendX11Wheel(QWidget& widget, QPointF at, const QPointingDevice& device, QPoint angleDelta) {
    QWidget* window = widget.window();
    const QPointF global = widget.mapToGlobal(at);
    QWheelEvent event(window->mapFromGlobal(global), global, QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, &device);
    // The event goes to the QWindow rather than the widget. Its position is mapped from the
    // widget's point through global coordinates into the window, so Qt's own routing picks the
    // widget under the point.
    QApplication::sendEvent(window->windowHandle(), &event);
}

}  // namespace zembo::testing

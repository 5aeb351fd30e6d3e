#pragma once

// Wheel events shaped as Qt's X11 plugin makes them: no scroll phase, from
// the device that moved. A libinput touchpad (typed a touchpad, moved by a
// finger) gives no pixel delta, only an angle delta of 120 per 15 pixels
// of travel; a mouse gives 120 per notch, its tilt wheel sideways.

#include <QPoint>
#include <QPointF>

class QPointingDevice;
class QWidget;

namespace zembo::testing {

const QPointingDevice& x11Touchpad();
const QPointingDevice& x11Mouse();

// The angle delta the plugin gives for a touchpad's travel in pixels.
QPoint x11TouchpadAngleDelta(QPointF travel);

// Sends the event to the window at a point of the widget, as the platform
// delivers it: to the window first.
void sendX11Wheel(QWidget& widget, QPointF at, const QPointingDevice& device, QPoint angleDelta);

}  // namespace zembo::testing

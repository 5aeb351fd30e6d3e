#pragma once

#include "app/menu_bar_status.h"

#include <QColor>
#include <QImage>
#include <QSize>

namespace zembo {

// The tray icon's picture of a status: the symbol, and the figure beside it
// when the icon is wide enough (statusIconLayout), tinted with one colour.
// The image has the device pixel ratio set.
QImage statusIconImage(const MenuBarStatus& status, QSize slot, double devicePixelRatio, const QColor& tint);

// The colour the tray's symbol and figure are drawn in: the label colour of
// the desktop's own scheme, since the tray belongs to the desktop's panel.
QColor trayTint();

}  // namespace zembo

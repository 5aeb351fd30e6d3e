#pragma once

#include "app/tray_status.h"
#include "app/status_icon_layout.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <memory>

namespace zembo {

class RollingNumberLine;

// Where the status's symbol and figure go in an icon of that size: the
// figure beside the symbol where it fits, else the symbol alone.
StatusIconLayout statusIconLayout(const TrayStatus& status, QSize slot);

// The tray icon's picture of a status: the symbol, and the figure beside it
// when the icon is wide enough for it, tinted with one colour.
// The figure is the given one, mid-roll when it is rolling; without one, at
// rest. The image has the device pixel ratio set.
QImage statusIconImage(const TrayStatus& status, QSize slot, double devicePixelRatio, const QColor& tint,
                       RollingNumberLine* figure = nullptr);

// The rolling figure for an icon of that size: 12 pixels at 22 high,
// medium, scaled with the icon, shrinking to 80 % before it is cut. Null
// when the icon has no room for a figure.
std::unique_ptr<RollingNumberLine> makeStatusFigure(const TrayStatus& status, QSize slot, const QColor& tint);

// The colour the tray's symbol and figure are drawn in: the label colour of
// the desktop's own scheme, since the tray belongs to the desktop's panel.
QColor trayTint();

}  // namespace zembo

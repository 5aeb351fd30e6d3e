#pragma once

#include "telemetry/model/zembo_panel_view.h"

#include <QString>

namespace zembo {

class UserDefaults;
struct ZemboTelemetry;

// What the tray shows: a symbol and one live figure.
struct TrayStatus {
    QString symbol;
    QString label;           // amount, one space, unit
    double transitionValue;  // the number behind the label; its rise or fall sets the roll's direction

    bool operator==(const TrayStatus&) const = default;
};

// The figure for the display mode: "usage" today's usage, "speed" the
// download rate, and any other text (adaptive) the form of the panel view
// selected last. Byte amounts follow the usage-units setting in defaults.
TrayStatus trayStatus(const QString& displayMode, ZemboPanelView panelView, const ZemboTelemetry& telemetry,
                      const UserDefaults& defaults);

}  // namespace zembo

#pragma once

#include "telemetry/model/zembo_telemetry.h"
#include "ui/kit/round_icon_button.h"

namespace zembo {

class UsageShareAction;

// The round share button over the usage page: shares the selected period
// through the action, and shows the action's confirmation. It hides itself
// while the selected period has no usage.
class UsageShareButton : public RoundIconButton {
    Q_OBJECT
public:
    explicit UsageShareButton(UsageShareAction& action, QWidget* parent = nullptr);

    // The telemetry a click shares; it also decides whether the button shows.
    void setTelemetry(const ZemboTelemetry& telemetry);
    // Moves the button to its place over a usage page of the given size.
    void placeOver(const QSize& page);

private:
    UsageShareAction& action_;
    ZemboTelemetry telemetry_;
};

}  // namespace zembo

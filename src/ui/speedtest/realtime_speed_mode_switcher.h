#pragma once

#include "ui/speedtest/speed_mode.h"

#include <QWidget>

#include <array>
#include <functional>

namespace zembo {

class KitButton;

// Two round icon buttons, one above the other, that show the speed panel's
// live mode and ask for a change. The switcher never changes its selection
// itself: the caller passes a new one.
class RealtimeSpeedModeSwitcher final : public QWidget {
    Q_OBJECT
public:
    RealtimeSpeedModeSwitcher(RealtimeSpeedMode selection, std::function<void(RealtimeSpeedMode)> onSelect,
                              QWidget* parent = nullptr);

    void setSelection(RealtimeSpeedMode selection);
    RealtimeSpeedMode selection() const { return selection_; }
    KitButton* buttonFor(RealtimeSpeedMode mode) const;

    QSize sizeHint() const override;

private:
    RealtimeSpeedMode selection_;
    std::function<void(RealtimeSpeedMode)> onSelect_;
    std::array<KitButton*, 2> buttons_{};
};

}  // namespace zembo

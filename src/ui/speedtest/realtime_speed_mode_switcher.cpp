/*
 * Builds one KitButton per RealtimeSpeedMode, stacked in a column and centred across the width.
 * Each button paints its circle and symbol from speed_mode_switcher's look for its mode, the
 * current selection and the colour scheme. A click only reports its mode through onSelect. The
 * selection changes only through setSelection, which repaints the buttons so they read the new
 * selection at paint time.
 */
#include "ui/speedtest/realtime_speed_mode_switcher.h"

#include "ui/kit/kit_button.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QPainter>

namespace zembo {

namespace sms = speed_mode_switcher;

RealtimeSpeedModeSwitcher::RealtimeSpeedModeSwitcher(RealtimeSpeedMode selection,
                                                     std::function<void(RealtimeSpeedMode)> onSelect, QWidget* parent)
    : QWidget(parent), selection_(selection), onSelect_(std::move(onSelect)) {
    // The size comes from constants only, so it is fixed before any child is placed.
    setFixedSize(sizeHint());
    setAccessibleName(sms::accessibleLabel());
    const int size = static_cast<int>(sms::kButtonSize);
    for (const RealtimeSpeedMode mode : kAllRealtimeSpeedModes) {
        auto* button = new KitButton(this);
        // The mode's underlying value is both its slot in buttons_ and its row.
        const auto index = static_cast<std::size_t>(mode);
        buttons_[index] = button;
        button->setFixedHint(QSize(size, size));
        // x centres the button in kWidth; y is index × (button + spacing), so index 1 sits one
        // button and one gap below index 0.
        button->move(static_cast<int>((sms::kWidth - sms::kButtonSize) / 2.0),
                     static_cast<int>(index * (sms::kButtonSize + sms::kSpacing)));
        const sms::Button look = sms::button(mode, selection_, currentColorScheme());
        button->setToolTip(look.tooltip);
        button->setAccessibleName(look.tooltip);
        // The look is recomputed on every paint from selection_ and the current scheme, so a
        // scheme change or setSelection needs only a repaint.
        button->setPainter([this, mode](QPainter& p, const KitButton& self) {
            const ColorScheme scheme = currentColorScheme();
            const sms::Button look = sms::button(mode, selection_, scheme);
            const QRectF frame(self.rect());
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(look.circleColor, scheme));
            p.drawEllipse(frame);
            symbols::draw(p, frame.center(), look.symbol, sms::kSymbolSize, look.weight,
                          theme::color(look.symbolColor, scheme));
        });
        connect(button, &QAbstractButton::clicked, this, [this, mode] {
            if (onSelect_) onSelect_(mode);
        });
    }
}

QSize RealtimeSpeedModeSwitcher::sizeHint() const {
    return {static_cast<int>(sms::kWidth), static_cast<int>(2 * sms::kButtonSize + sms::kSpacing)};
}

void RealtimeSpeedModeSwitcher::setSelection(RealtimeSpeedMode selection) {
    if (selection == selection_) return;
    selection_ = selection;
    for (KitButton* button : buttons_) button->update();
}

KitButton* RealtimeSpeedModeSwitcher::buttonFor(RealtimeSpeedMode mode) const {
    return buttons_[static_cast<std::size_t>(mode)];
}

}  // namespace zembo

#include "moc_realtime_speed_mode_switcher.cpp"

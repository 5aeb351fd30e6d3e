#pragma once

#include "ui/controls/gear_menu_model.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/theme.h"
#include "ui/kit/view_color.h"

#include <QMenu>
#include <QPointer>
#include <functional>
#include <memory>

namespace zembo {

// The gear menu as a pull-down menu: each entry a title beside its symbol
// (the support entry beside the heart, in its own colours), dividers between
// the groups, in the colours of the views' scheme. Choosing an entry calls
// perform with its action.
std::unique_ptr<QMenu> makeGearMenu(const std::vector<GearMenuEntry>& entries,
                                    std::function<void(GearMenuAction)> perform,
                                    ColorScheme scheme = currentColorScheme());

// The round gear label of the pages' control rows: "gearshape.fill" at 14 px
// semibold in the label colour, centred in 36 × 36 on a circle of white at
// 13 % (dark) or black at 4 % (light). A click opens the menu that makeMenu
// builds at that moment, below the button.
class GearMenuButton final : public KitButton {
    Q_OBJECT
public:
    static constexpr int kSize = 36;
    using MenuFactory = std::function<std::unique_ptr<QMenu>()>;

    explicit GearMenuButton(MenuFactory makeMenu, QWidget* parent = nullptr);

    // The menu as it would open now.
    std::unique_ptr<QMenu> makeMenu() const;
    // The menu on screen, none once it closed.
    QMenu* openMenu() const { return open_; }

    static ViewColor circleColor(ColorScheme scheme);

private:
    void popUp();

    MenuFactory makeMenu_;
    QPointer<QMenu> open_;
};

}  // namespace zembo

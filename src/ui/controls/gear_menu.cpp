/*
 * Builds the gear's pull-down menu from a list of entries and provides the round button that opens
 * it. makeGearMenu turns each entry into a separator or into an action whose trigger calls the
 * shared perform callback with that entry's action. GearMenuButton asks its factory for a fresh
 * menu on every click and shows it below itself, keeping only a guarded pointer to the open menu.
 */
#include "ui/controls/gear_menu.h"

#include "ui/kit/symbols.h"
#include "ui/kit/support_heart.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>

namespace zembo {
namespace {

constexpr double kSymbolSize = 14;

}  // namespace

std::unique_ptr<QMenu> makeGearMenu(const std::vector<GearMenuEntry>& entries,
                                    std::function<void(GearMenuAction)> perform, ColorScheme scheme) {
    auto menu = std::make_unique<QMenu>();
    // The scheme asked for, not only the desktop's: the menu matches the panel it drops from.
    menu->setPalette(theme::menuPalette(scheme));
    // The text colour of the menu's own palette tints the symbol icons, so they match the titles.
    const QColor ink = menu->palette().color(QPalette::Active, QPalette::Text);
    // Without an application instance, icons render at ratio 1.
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // perform is moved once into a shared object that every action's handler holds, so the
    // callback lives as long as any handler.
    auto shared = std::make_shared<std::function<void(GearMenuAction)>>(std::move(perform));
    for (const GearMenuEntry& entry : entries) {
        if (entry.isDivider) {
            menu->addSeparator();
            continue;
        }
        // An entry without a symbol gets the support heart.
        const QIcon icon = entry.symbol.isEmpty()
                               ? supportHeartIcon()
                               : symbols::icon(entry.symbol, kSymbolSize, FontWeight::regular, ink, ratio);
        QAction* action = menu->addAction(icon, entry.title);
        // The action is copied into the handler by value, so the handler does not depend on the
        // entries list outliving it.
        const GearMenuAction what = entry.action;
        // The menu is the connection's context, so the handlers go away with it. An empty perform
        // is skipped.
        QObject::connect(action, &QAction::triggered, menu.get(), [shared, what] {
            if (*shared) (*shared)(what);
        });
    }
    return menu;
}

GearMenuButton::GearMenuButton(MenuFactory makeMenu, QWidget* parent)
    : KitButton(parent), makeMenu_(std::move(makeMenu)) {
    setFixedHint(QSize(kSize, kSize));
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    // The scheme is read at every paint, so the circle and glyph follow a change of scheme.
    setPainter([](QPainter& painter, const KitButton& button) {
        const ColorScheme scheme = currentColorScheme();
        const QRectF face(button.rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(circleColor(scheme), scheme));
        painter.drawEllipse(face);
        symbols::draw(painter, face, QStringLiteral("gearshape.fill"), 14, FontWeight::semibold,
                      theme::color(ThemeColor::label, scheme));
    });
    connect(this, &KitButton::clicked, this, &GearMenuButton::popUp);
}

ViewColor GearMenuButton::circleColor(ColorScheme scheme) {
    return byScheme(scheme, ViewColor::white(0.13), ViewColor::black(0.04));
}

// Without a factory there is no menu.
std::unique_ptr<QMenu> GearMenuButton::makeMenu() const { return makeMenu_ ? makeMenu_() : nullptr; }

void GearMenuButton::popUp() {
    // A new menu is built on every click, so its entries reflect the options of that moment. A
    // null menu opens nothing.
    std::unique_ptr<QMenu> menu = makeMenu();
    if (!menu) {
        return;
    }
    // The menu goes with the button, whose page its actions reach.
    open_ = menu.release();
    open_->setParent(this, open_->windowFlags());
    open_->setAttribute(Qt::WA_DeleteOnClose);
    // The menu pops up at the button's bottom-left corner, mapped to screen coordinates.
    open_->popup(mapToGlobal(QPoint(0, height())));
}

}  // namespace zembo

#include "moc_gear_menu.cpp"

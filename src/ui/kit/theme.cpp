#include "ui/kit/theme.h"

#include "platform/settings_values.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

#include <array>

namespace zembo::theme {

namespace {

struct Pair {
    QColor light;
    QColor dark;
};

QColor rgba(int r, int g, int b, double a = 1.0) {
    QColor c(r, g, b);
    c.setAlphaF(static_cast<float>(a));
    return c;
}

// The desktop texts' semantic colours: text as black or white at fixed
// opacities, the system hues in their light and dark variants.
const Pair& entry(ThemeColor role) {
    // clang-format off
    static const std::array<Pair, 15> table = {{
        {QColor(0, 0, 0, 0), QColor(0, 0, 0, 0)},                           // fixed (unused)
        {rgba(0, 0, 0, 0.85), rgba(255, 255, 255, 0.85)},                   // label
        {rgba(0, 0, 0, 0.50), rgba(255, 255, 255, 0.55)},                   // secondaryLabel
        {rgba(0, 0, 0, 0.26), rgba(255, 255, 255, 0.25)},                   // tertiaryLabel
        {rgba(0, 0, 0, 0.10), rgba(255, 255, 255, 0.10)},                   // separator
        {rgba(236, 236, 236), rgba(50, 50, 50)},                            // windowBackground
        {rgba(255, 255, 255), QColor::fromRgbF(0.105f, 0.105f, 0.11f)},     // panelCardBackground
        {rgba(255, 59, 48), rgba(255, 69, 58)},                             // systemRed
        {rgba(255, 149, 0), rgba(255, 159, 10)},                            // systemOrange
        {rgba(85, 190, 240), rgba(90, 200, 245)},                           // systemCyan
        {rgba(175, 82, 222), rgba(191, 90, 242)},                           // systemPurple
        {rgba(40, 205, 65), rgba(50, 215, 75)},                             // systemGreen
        {rgba(255, 204, 0), rgba(255, 214, 10)},                            // systemYellow
        {rgba(255, 255, 255), rgba(30, 30, 30)},                            // controlBackground
        {rgba(255, 255, 255), rgba(255, 255, 255, 0.25)},                   // control
    }};
    // clang-format on
    return table[static_cast<std::size_t>(role)];
}

ThemeColor roleOf(SystemColor system) {
    switch (system) {
        case SystemColor::red: return ThemeColor::systemRed;
        case SystemColor::cyan: return ThemeColor::systemCyan;
        case SystemColor::secondaryLabel: return ThemeColor::secondaryLabel;
        case SystemColor::orange: return ThemeColor::systemOrange;
        case SystemColor::purple: return ThemeColor::systemPurple;
        case SystemColor::none: break;
    }
    return ThemeColor::fixed;
}

}  // namespace

QColor color(ThemeColor role, ColorScheme scheme) {
    const Pair& pair = entry(role);
    return scheme == ColorScheme::dark ? pair.dark : pair.light;
}

QColor color(const Color& c, ColorScheme scheme) {
    if (c.isSystemColor()) return withOpacity(color(roleOf(c.system), scheme), c.opacity);
    return srgb(c.red, c.green, c.blue, c.opacity);
}

QColor color(const ViewColor& c, ColorScheme scheme) {
    const QColor base = c.role == ThemeColor::fixed ? color(c.rgb, scheme) : color(c.role, scheme);
    return withOpacity(base, c.opacity);
}

QColor color(ThemeColor role) { return color(role, currentColorScheme()); }
QColor color(const ViewColor& c) { return color(c, currentColorScheme()); }
QColor color(const Color& c) { return color(c, currentColorScheme()); }

QColor controlAccent() {
    QColor accent = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    accent.setAlpha(255);
    return accent;
}

QColor white(double opacity) { return srgb(1.0, 1.0, 1.0, opacity); }
QColor black(double opacity) { return srgb(0.0, 0.0, 0.0, opacity); }

QColor srgb(double red, double green, double blue, double opacity) {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(opacity));
}

QColor withOpacity(QColor c, double factor) {
    c.setAlphaF(static_cast<float>(std::clamp(c.alphaF() * factor, 0.0, 1.0)));
    return c;
}

namespace {

QColor opaqueOver(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

}  // namespace

QPalette menuPalette(ColorScheme scheme) {
    QPalette palette = QGuiApplication::palette();
    const QColor background = color(ThemeColor::windowBackground, scheme);
    const QColor text = opaqueOver(color(ThemeColor::label, scheme), background);
    const QColor disabled = opaqueOver(color(ThemeColor::tertiaryLabel, scheme), background);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, background);
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, text);
        palette.setColor(QPalette::Inactive, role, text);
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    return palette;
}

QPalette dialogPalette(ColorScheme scheme) {
    const QColor window = color(ThemeColor::windowBackground, scheme);
    const QColor field = scheme == ColorScheme::dark ? window.darker(125) : QColor(Qt::white);
    const QColor button = opaqueOver(color(ThemeColor::control, scheme), window);
    // The constructor derives the bevel shades (light, mid, dark) from the button face.
    QPalette palette(button, window);
    const QColor text = opaqueOver(color(ThemeColor::label, scheme), window);
    const QColor disabled = opaqueOver(color(ThemeColor::tertiaryLabel, scheme), window);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, text);
        palette.setColor(QPalette::Inactive, role, text);
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    palette.setColor(QPalette::Base, field);
    palette.setColor(QPalette::AlternateBase, opaqueOver(color(ThemeColor::separator, scheme), field));
    palette.setColor(QPalette::PlaceholderText, opaqueOver(color(ThemeColor::secondaryLabel, scheme), field));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    const QPalette desktop = QGuiApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText, QPalette::Link}) {
        palette.setColor(role, desktop.color(role));
    }
    return palette;
}

QPalette toolTipPalette(ColorScheme scheme) {
    // The dialogs' tool tip colours, over whatever else the tips take.
    const QPalette dialog = dialogPalette(scheme);
    QPalette palette = QToolTip::palette();
    for (const QPalette::ColorRole role : {QPalette::ToolTipBase, QPalette::ToolTipText}) {
        palette.setColor(role, dialog.color(role));
    }
    return palette;
}

}  // namespace zembo::theme

namespace zembo {
namespace {

// Marks a menu whose palette the scheme gave it, which a new scheme replaces.
constexpr const char* kSchemeMenu = "zemboSchemeMenu";

void giveScheme(QMenu& menu, ColorScheme scheme) {
    menu.setPalette(theme::menuPalette(scheme));
    menu.setProperty(kSchemeMenu, true);
}

// The application's style, and pop-up menus in the views' scheme: a menu
// would take the desktop's palette, a light menu over a dark window. Each
// one, ours or one Qt makes (a scroll bar's, a text field's, the file
// dialog's), is polished before it first shows; one that set a palette of
// its own keeps it.
class SchemeMenuStyle final : public QProxyStyle {
public:
    using QProxyStyle::polish;
    using QProxyStyle::QProxyStyle;

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        auto* menu = qobject_cast<QMenu*>(widget);
        if (menu && (!menu->testAttribute(Qt::WA_SetPalette) || menu->property(kSchemeMenu).toBool())) {
            giveScheme(*menu, currentColorScheme());
        }
    }
};

// The program's scheme; main thread only, like the palette.
ColorScheme gScheme = ColorScheme::light;

QEvent::Type schemeChangeEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Runs a reaction when the scheme's change reaches the widget it watches.
class SchemeChangeFilter final : public QObject {
public:
    SchemeChangeFilter(QObject& owner, std::function<void()> react) : QObject(&owner), react_(std::move(react)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == schemeChangeEventType()) react_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> react_;
};

}  // namespace

ColorScheme currentColorScheme() { return gScheme; }

void setColorScheme(ColorScheme scheme) {
    if (scheme == gScheme) return;
    gScheme = scheme;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // A reaction may make or remove widgets: each is told while it lives.
    QList<QPointer<QWidget>> widgets;
    for (QWidget* widget : QApplication::allWidgets()) widgets << widget;
    QEvent change(schemeChangeEventType());
    for (const QPointer<QWidget>& widget : widgets) {
        if (widget) QCoreApplication::sendEvent(widget, &change);
    }
    QToolTip::setPalette(theme::toolTipPalette(gScheme));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(window);
        if (menu && menu->property(kSchemeMenu).toBool()) giveScheme(*menu, gScheme);
        window->update();
    }
}

void onColorSchemeChange(QWidget& widget, QObject& owner, std::function<void()> react) {
    widget.installEventFilter(new SchemeChangeFilter(owner, std::move(react)));
}

void onColorSchemeChange(QWidget& widget, std::function<void()> react) {
    onColorSchemeChange(widget, widget, std::move(react));
}

ColorScheme Appearance::schemeFor(const QString& appearanceSetting, const QPalette& palette) {
    const std::optional<AppearancePreference> preference = appearancePreferenceFromRawValue(appearanceSetting);
    if (preference == AppearancePreference::dark) return ColorScheme::dark;
    if (preference == AppearancePreference::light) return ColorScheme::light;
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

void styleFileDialog(QFileDialog& dialog, ColorScheme scheme) {
    if (Appearance::schemeFor(QStringLiteral("system"), QGuiApplication::palette()) == scheme) return;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setPalette(theme::dialogPalette(scheme));
}

void Appearance::followSetting(const QString& appearanceSetting) {
    setting_ = appearanceSetting;
    if (!following_ && qGuiApp) {
        following_ = true;
        // "system" follows the desktop's palette. Qt 6.4 tells of a new one by
        // this signal, or by an event to the application object alone, which
        // only a filter on the whole program would see.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        connect(qGuiApp, &QGuiApplication::paletteChanged, this, &Appearance::refresh);
        QT_WARNING_POP
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // Tool tips take the scheme even where it is the one already set.
            QToolTip::setPalette(theme::toolTipPalette(gScheme));
            if (!dynamic_cast<SchemeMenuStyle*>(QApplication::style())) {
                QApplication::setStyle(new SchemeMenuStyle(QApplication::style()));
            }
        }
    }
    refresh();
}

void Appearance::refresh() { setColorScheme(schemeFor(setting_, QGuiApplication::palette())); }

}  // namespace zembo

#include "moc_theme.cpp"

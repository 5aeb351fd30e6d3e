#pragma once

#include "ui/kit/view_color.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace zembo {

// The one colour table of the views, light and dark.
namespace theme {

// A theme colour in the given scheme.
QColor color(ThemeColor role, ColorScheme scheme);
// A view model's colour in the given scheme.
QColor color(const ViewColor& color, ColorScheme scheme);
// A model colour (network tints and the like), its system roles resolved.
QColor color(const Color& color, ColorScheme scheme);
// The same three in the current scheme (currentColorScheme()).
QColor color(ThemeColor role);
QColor color(const ViewColor& color);
QColor color(const Color& color);

// The accent colour the user chose for the desktop (the palette's
// highlight), opaque: selected items and switched-on controls.
QColor controlAccent();

// Fixed colours views use for fills and borders.
QColor white(double opacity);
QColor black(double opacity);
QColor srgb(double red, double green, double blue, double opacity = 1.0);
// The colour with its alpha multiplied by the factor.
QColor withOpacity(QColor color, double factor);

// Pop-up menus in a scheme: the window colour behind the label colour, so a
// menu matches the surface it opens from; the selection keeps the desktop's.
QPalette menuPalette(ColorScheme scheme);

// A whole dialog in a scheme: window, fields, buttons and their texts; the
// selection keeps the desktop's accent.
QPalette dialogPalette(ColorScheme scheme);

// Tool tips in a scheme (the tray icon's figure, help tags): the window
// colour behind the label colour, as in the dialogs, not the desktop
// style's pale yellow.
QPalette toolTipPalette(ColorScheme scheme);

}  // namespace theme

// Opens a file dialog in the scheme, like every other surface. The
// desktop's own dialog follows the desktop's lightness, so where the
// "appearance" setting departs from it Qt's dialog opens instead, in the
// scheme's palette; otherwise the desktop's dialog stays.
void styleFileDialog(QFileDialog& dialog, ColorScheme scheme);

// Which scheme the views draw in. There is one for the whole program, as
// there is one application palette, and every view reads it as it paints.
// The tray program sets it through an Appearance that follows the
// "appearance" setting; the gallery and the tests set it directly.
ColorScheme currentColorScheme();
// Changes the scheme. As Qt tells every widget of a new application
// palette, every widget receives the change (see onColorSchemeChange);
// then every window repaints, and tool tips and the menus that took the
// scheme get the new scheme's colours. A same value does nothing.
void setColorScheme(ColorScheme scheme);
// Runs `react` at each change of the scheme, as the change reaches
// `widget`, for as long as `owner` (by default the widget itself) lives.
void onColorSchemeChange(QWidget& widget, QObject& owner, std::function<void()> react);
void onColorSchemeChange(QWidget& widget, std::function<void()> react);

// Keeps the program's scheme in line with the "appearance" setting. The
// tray program has one.
class Appearance final : public QObject {
    Q_OBJECT
public:
    explicit Appearance(QObject* parent = nullptr) : QObject(parent) {}

    // "light" and "dark" pick their scheme; "system" and any other text
    // follow the palette: dark when its window colour is darker than mid-grey.
    static ColorScheme schemeFor(const QString& appearanceSetting, const QPalette& palette);

    // Keeps the scheme in line with the "appearance" setting, whose text is
    // given now and again at each change, and with the application palette
    // from now on; every pop-up menu that sets no palette of its own then
    // opens in the scheme too.
    void followSetting(const QString& appearanceSetting);

private:
    void refresh();

    bool following_ = false;
    QString setting_;
};

}  // namespace zembo

#pragma once

#include "ui/kit/view_color.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

class QFileDialog;

namespace zembo {

// The one colour table of the views, light and dark.
namespace theme {

// A theme colour in the given scheme.
QColor color(ThemeColor role, ColorScheme scheme);
// A view model's colour in the given scheme.
QColor color(const ViewColor& color, ColorScheme scheme);
// A model colour (network tints and the like), its system roles resolved.
QColor color(const Color& color, ColorScheme scheme);
// The same three in the current scheme (Appearance::shared()).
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

// Which scheme the views draw in, for the whole program. The panel follows
// the "appearance" setting; the gallery and the tests set it directly.
class Appearance final : public QObject {
    Q_OBJECT
public:
    static Appearance& shared();

    ColorScheme scheme() const { return scheme_; }
    // Changes the scheme, repaints every window and gives tool tips, and
    // the menus that took the scheme, the new scheme's colours; a same value
    // does nothing.
    void setScheme(ColorScheme scheme);

    // "light" and "dark" pick their scheme; "system" and any other text
    // follow the palette: dark when its window colour is darker than mid-grey.
    static ColorScheme schemeFor(const QString& appearanceSetting, const QPalette& palette);

    // Keeps the scheme in line with the "appearance" setting, whose text is
    // given now and again at each change, and with the application palette
    // from now on; every pop-up menu that sets no palette of its own then
    // opens in the scheme too.
    void followSetting(const QString& appearanceSetting);

signals:
    void schemeChanged(zembo::ColorScheme scheme);

private:
    Appearance() = default;
    void refresh();

    ColorScheme scheme_ = ColorScheme::light;
    bool following_ = false;
    QString setting_;
};

// Shorthand for Appearance::shared().scheme().
inline ColorScheme currentColorScheme() { return Appearance::shared().scheme(); }

}  // namespace zembo

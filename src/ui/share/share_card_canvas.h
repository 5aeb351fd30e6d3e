#pragma once

#include "platform/date.h"
#include "ui/kit/fonts.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTimeZone>
#include <memory>

namespace zembo {

// The application's icon as the cards show it: the window icon the program
// set, else the same icon from the resources (tools and tests set none).
QIcon shareCardApplicationIcon();

// How a card is drawn: its pixel density and the pieces that come from
// outside (time zone of the date line, backdrop, icon).
struct ShareCardOptions {
    double devicePixelRatio = 1.0;
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    QString backdropPath = QStringLiteral(":/zembo/share/ZemboShareBackground.svg");
    QIcon appIcon = shareCardApplicationIcon();
};

// The drawing kit both share cards use. A canvas is one card being drawn:
// an image of 720 x 572 (times the device pixel ratio) whose painter works
// in the 1031 x 819 design space; every rectangle given here is in that
// space with y up (share_card_layout.h). The cards have one fixed look: no
// setting and no appearance changes them, and they always use Inter.
class ShareCardCanvas {
public:
    // The five colours of both cards.
    struct Palette {
        QColor ink = QColor::fromRgbF(0.02f, 0.02f, 0.02f);
        QColor secondaryInk = QColor::fromRgbF(0.38f, 0.38f, 0.38f);
        QColor tileFill = QColor::fromRgbF(1, 1, 1, 0.54f);
        QColor tileStroke = QColor::fromRgbF(1, 1, 1, 0.84f);
        QColor badgeFill = QColor::fromRgbF(1, 1, 1, 0.82f);
    };
    // Stands in for the backdrop image when it is missing or unreadable.
    static inline const QColor kBackdropFallback = QColor::fromRgbF(0.94f, 0.97f, 0.96f);
    // Opens the card and draws the backdrop (an SVG or any image Qt reads,
    // stretched over the whole card) over the design space.
    explicit ShareCardCanvas(const ShareCardOptions& options);
    ~ShareCardCanvas();
    ShareCardCanvas(const ShareCardCanvas&) = delete;
    ShareCardCanvas& operator=(const ShareCardCanvas&) = delete;

    const Palette& palette() const { return palette_; }

    // One line of text whose first line starts at the rectangle's top edge,
    // clipped to the rectangle and cut with an ellipsis when too long (after
    // shrinking down to the minimum scale, if one is given, and tightening
    // where allowed); alignment Qt::AlignLeft or Qt::AlignHCenter.
    void drawText(const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                  Qt::Alignment alignment = Qt::AlignLeft, double minimumScale = 1.0,
                  fonts::Tightening tightening = fonts::Tightening::none);
    // The line along the card's top: the title (bold 31, narrowing a little
    // rather than losing its last word), a bullet and the date.
    void drawTitleLine(const QString& title, double titleWidth, double bulletLeft, Date date);
    // The card's date line in the options' time zone.
    QString dateText(Date date) const;
    // How the date line meets a room that wide: it shrinks and tightens by
    // the rule of one-line texts before it is cut, so a wide time of day
    // ("12:49 PM") reads whole.
    static fonts::FittedText dateLineFit(const QString& text, double width);
    // The options' icon scaled into the square; a null icon draws nothing.
    void drawIcon(const QRectF& rect);
    // The headline: the value as large as fits (heavy, from 334 points) with
    // its unit at 58 points beside it, centred as a pair in the rectangle.
    void drawHeadline(const QRectF& rect, const QString& value, const QString& unit, const QColor& color);
    // A rounded tile with its title, its value and unit, and the symbol in a
    // round badge (an unknown symbol leaves the badge empty).
    void drawTile(const QRectF& rect, const QString& title, const QString& value, const QString& unit,
                  const QString& symbol, const QColor& color);

    // Closes the card and returns it.
    QImage finish();

    // The face of every card text: Inter at a size in design points.
    static QFont font(double size, FontWeight weight);

private:
    void drawBackdrop(const QString& path);

    ShareCardOptions options_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    Palette palette_;
};

}  // namespace zembo

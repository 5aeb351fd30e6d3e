#pragma once

#include "telemetry/model/palette.h"
#include "ui/kit/view_color.h"

#include <QWidget>

#include <optional>

namespace zembo {

class RollingNumberText;

// Geometry and colours of the stat tile.
namespace stat_tile {
inline constexpr double kHeight = 79.0;
inline constexpr double kCornerRadius = 12.0;
inline constexpr double kPadding = 15.0;
inline constexpr double kSpacing = 10.0;      // between texts, spacer and symbol
inline constexpr double kTextSpacing = 5.0;   // between figure and caption
inline constexpr double kFigureSize = 16.0;   // bold
inline constexpr double kCaptionSize = 10.0;  // semibold
inline constexpr double kSymbolSize = 20.0;   // semibold
inline constexpr double kMinimumScale = 0.76;
ViewColor background(ColorScheme scheme);
// The width the figure may take in a tile of the given width.
double figureWidth(double tileWidth);
}  // namespace stat_tile

// A card with one figure, its caption under it and a symbol at the trailing
// edge. With a transition value the figure rolls when it changes.
class StatTile final : public QWidget {
    Q_OBJECT
public:
    StatTile(QString title, QString value, QString symbol, Color tint,
             std::optional<double> transitionValue = std::nullopt, QWidget* parent = nullptr);

    void setValue(const QString& value, std::optional<double> transitionValue);
    QString value() const { return value_; }
    // The rolling figure while there is a transition value, else nothing.
    RollingNumberText* rollingFigure() const { return rolling_; }
    QRectF figureRect() const;
    QRectF symbolRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFigure();

    QString title_;
    QString value_;
    QString symbol_;
    Color tint_;
    RollingNumberText* rolling_ = nullptr;
};

}  // namespace zembo

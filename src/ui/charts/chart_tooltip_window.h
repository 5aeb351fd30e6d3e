#pragma once

#include "ui/charts/chart_environment.h"
#include "ui/charts/chart_tooltip_model.h"
#include "ui/kit/fonts.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace zembo {

class RollingFigure;
class RollingNumberText;

// The dark 200 x 92 card with a hovered sample's figures; it looks the same
// in light and dark.
class ChartTooltipCard final : public QWidget {
    Q_OBJECT
public:
    explicit ChartTooltipCard(QWidget* parent = nullptr);

    void setContent(const ChartTooltipContent& content);
    const ChartTooltipContent& content() const { return content_; }
    QSize sizeHint() const override { return kChartTooltipSize; }

    // Its two fixed arrow colours.
    static QColor downloadColor();
    static QColor uploadColor();

    // The three rolling figures (absent before the first content).
    QString titleFigureText() const;
    enum class Figure { title, download, upload };
    RollingNumberText* figureText(Figure figure) const;
    // Where the download or upload arrow's glyph stands (card coordinates).
    static QRectF arrowBox(Figure figure);
    // How the range meets the title row.
    const fonts::FittedText& titleFit() const { return titleFit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void makeFigures(double titleScale, double figureScale);

    ChartTooltipContent content_;
    fonts::FittedText titleFit_;
    double titleDotLeft_ = 0;
    RollingFigure* titleFigure_;
    RollingFigure* downloadFigure_;
    RollingFigure* uploadFigure_;
};

// The floating window that holds the card: frameless, translucent, above
// other windows, never focused and transparent to the pointer, so hover
// goes on in the chart beneath it.
class ChartTooltipWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ChartTooltipWindow(DesktopIntegration& desktop);
    ChartTooltipCard& card() { return *card_; }

private:
    ChartTooltipCard* card_;
};

// Lies behind a chart area (same geometry) and floats the tooltip over the
// anchor: centred on it, its bottom edge 7 px above it, moved onto the
// screen's available area where it would run past it.
// Every change is queued for the next turn of the main loop and applied in
// order with the values of its moment. The one window is made on the first
// hover and reused; it hides when nothing is hovered, when the bridge is in
// no shown window, and when the bridge is hidden or destroyed.
class ChartTooltipBridge final : public QWidget {
    Q_OBJECT
public:
    explicit ChartTooltipBridge(const ChartEnvironment& environment, QWidget* parent = nullptr);
    ~ChartTooltipBridge() override;

    void setTooltip(const ChartTooltipSample& sample, const std::optional<QPointF>& anchor);

    // The window, once made (tests).
    ChartTooltipWindow* window() const { return window_.get(); }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void apply(const ChartTooltipSample& sample, const std::optional<QPointF>& anchor);
    void hideWindow();

    const ChartEnvironment& environment_;
    std::unique_ptr<ChartTooltipWindow> window_;
    std::shared_ptr<bool> alive_;
};

}  // namespace zembo

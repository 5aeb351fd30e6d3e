// The look and the small parts the pages share: the theme table, the type
// ramp, every symbol, and the controls, dots and tiles under the kit/ names.
#include "gallery_registry.h"

#include "ui/controls/range_action_button.h"
#include "ui/controls/stat_tile.h"
#include "ui/controls/zembo_empty_state.h"
#include "ui/kit/fonts.h"
#include "ui/kit/marquee_text.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"
#include "ui/panel/panel_view_switcher_dots.h"
#include "ui/speedtest/realtime_speed_mode_switcher.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using namespace zembo;

void paintThemeColors(QPainter& painter, QSize) {
    const std::pair<ThemeColor, const char*> roles[] = {
        {ThemeColor::label, "label"},
        {ThemeColor::secondaryLabel, "secondaryLabel"},
        {ThemeColor::tertiaryLabel, "tertiaryLabel"},
        {ThemeColor::separator, "separator"},
        {ThemeColor::windowBackground, "windowBackground"},
        {ThemeColor::panelCardBackground, "panelCardBackground"},
        {ThemeColor::systemRed, "systemRed"},
        {ThemeColor::systemOrange, "systemOrange"},
        {ThemeColor::systemCyan, "systemCyan"},
        {ThemeColor::systemPurple, "systemPurple"},
        {ThemeColor::systemGreen, "systemGreen"},
        {ThemeColor::systemYellow, "systemYellow"},
        {ThemeColor::controlBackground, "controlBackground"},
        {ThemeColor::control, "control"},
    };
    const QFont font = fonts::font(11, FontWeight::medium);
    double y = 10;
    for (const auto& [role, name] : roles) {
        painter.setPen(theme::color(ThemeColor::separator));
        painter.setBrush(theme::color(role));
        painter.drawRoundedRect(QRectF(10, y, 40, 18), 4, 4);
        fonts::drawFittedText(painter, QRectF(60, y, 160, 18), Qt::AlignLeft | Qt::AlignVCenter,
                              QString::fromLatin1(name), font, theme::color(ThemeColor::label));
        y += 24;
    }
}

void paintFonts(QPainter& painter, QSize size) {
    const std::pair<FontWeight, const char*> weights[] = {
        {FontWeight::regular, "regular"}, {FontWeight::medium, "medium"}, {FontWeight::semibold, "semibold"},
        {FontWeight::bold, "bold"},       {FontWeight::heavy, "heavy"},   {FontWeight::black, "black"},
    };
    const QColor label = theme::color(ThemeColor::label);
    double y = 8;
    for (const auto& [weight, name] : weights) {
        fonts::drawFittedText(painter, QRectF(10, y, size.width() - 20, 22), Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("16 %1 · 1,234.5 MB").arg(QString::fromLatin1(name)),
                              fonts::font(16, weight), label);
        y += 24;
    }
    // The minimum-scale rule: the same long text at full size, shrunk, then
    // shrunk and truncated, in 150-pixel boxes.
    const QString longText = QStringLiteral("Home Network Extended 5G");
    const QColor secondary = theme::color(ThemeColor::secondaryLabel);
    for (const double minimum : {1.0, 0.76, 0.5}) {
        painter.setPen(theme::color(ThemeColor::separator));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(10, y, 150, 22));
        fonts::drawFittedText(painter, QRectF(10, y, 150, 22), Qt::AlignLeft | Qt::AlignVCenter, longText,
                              fonts::font(16, FontWeight::bold), label, minimum);
        fonts::drawFittedText(painter, QRectF(170, y, 80, 22), Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("min %1").arg(minimum), fonts::font(10, FontWeight::semibold),
                              secondary);
        y += 26;
    }
    painter.setPen(label);
    fonts::drawEqualDigits(painter, QPointF(10, y + 16), QStringLiteral("111.1 GB"), fonts::font(16, FontWeight::bold));
    fonts::drawEqualDigits(painter, QPointF(10, y + 36), QStringLiteral("888.8 GB"), fonts::font(16, FontWeight::bold));
}

void paintSymbols(QPainter& painter, QSize size) {
    const QStringList names = symbols::names();
    const int columns = 4;
    const double cellWidth = size.width() / static_cast<double>(columns);
    const QFont caption = fonts::font(9, FontWeight::medium);
    const QColor tint = theme::color(ThemeColor::label);
    for (int i = 0; i < names.size(); ++i) {
        const double x = (i % columns) * cellWidth;
        const double y = (i / columns) * 48.0;
        symbols::draw(painter, QPointF(x + cellWidth / 2.0, y + 16), names[i], 20, FontWeight::semibold, tint);
        fonts::drawFittedText(painter, QRectF(x + 2, y + 30, cellWidth - 4, 14), Qt::AlignHCenter | Qt::AlignVCenter,
                              names[i], caption, theme::color(ThemeColor::secondaryLabel), 0.7);
    }
}

// A plain holder that lays its children out in a row with a margin.
std::unique_ptr<QWidget> row(std::initializer_list<QWidget*> children, int margin = 12, int spacing = 10) {
    auto holder = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(holder.get());
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    for (QWidget* child : children) layout->addWidget(child);
    return holder;
}

std::unique_ptr<QWidget> emptyState(const QString& title, const QString& message, QStringList names) {
    return std::make_unique<ZemboEmptyState>(title, message, QStringLiteral("Show today"), paletteBlue(),
                                             std::move(names), [] {});
}

std::unique_ptr<QWidget> statTiles(const QString& value, std::optional<double> transition) {
    return row({new StatTile(QStringLiteral("Downloaded"), value, QStringLiteral("arrow.down.circle.fill"),
                             Color::systemColor(SystemColor::cyan), transition),
                new StatTile(QStringLiteral("Uploaded"), QStringLiteral("212 MB"),
                             QStringLiteral("arrow.up.circle.fill"), palettePurple(), transition ? 0.212 : std::optional<double>())});
}

std::unique_ptr<QWidget> marquee(const QString& text) {
    auto* label = new MarqueeText(text, fonts::font(12, FontWeight::semibold), theme::color(ThemeColor::label), 18);
    label->setFixedWidth(150);
    return row({label});
}

std::unique_ptr<QWidget> speedModes(RealtimeSpeedMode selection) {
    return row({new RealtimeSpeedModeSwitcher(selection, [](RealtimeSpeedMode) {})});
}

std::unique_ptr<QWidget> rangeButtons(bool pressedCancel, bool disabledApply) {
    auto* cancel = new RangeActionButton(QStringLiteral("Cancel"), false);
    auto* apply = new RangeActionButton(QStringLiteral("Apply"), true);
    cancel->setDown(pressedCancel);
    apply->setEnabled(!disabledApply);
    return row({cancel, apply}, 12, 8);
}

}  // namespace

ZEMBO_GALLERY_AREA(kit) {
    using zembo::gallery::painted;
    registry.add(QStringLiteral("kit/theme-colors"), QSize(230, 360),
                 [] { return painted(QSize(230, 360), paintThemeColors); });
    registry.add(QStringLiteral("kit/fonts"), QSize(300, 270), [] { return painted(QSize(300, 270), paintFonts); });
    const int rows = static_cast<int>((zembo::symbols::names().size() + 3) / 4);
    registry.add(QStringLiteral("kit/symbols"), QSize(520, rows * 48),
                 [rows] { return painted(QSize(520, rows * 48), paintSymbols); });

    const QSize emptySize(340, 250);
    registry.add(QStringLiteral("kit/empty-state-three"), emptySize, [] {
        return emptyState(QStringLiteral("No usage yet"),
                          QStringLiteral("Nothing was recorded in this period. Usage appears here as soon as traffic flows."),
                          {"wifi.slash", "chart.bar", "clock"});
    });
    registry.add(QStringLiteral("kit/empty-state-two"), emptySize, [] {
        return emptyState(QStringLiteral("No speed samples"), QStringLiteral("Nothing measured yet."),
                          {"speedometer", "wifi.slash"});
    });
    registry.add(QStringLiteral("kit/empty-state-one"), emptySize, [] {
        return emptyState(QStringLiteral("No networks found"), QStringLiteral("Nothing to split."), {"chart.pie"});
    });
    registry.add(QStringLiteral("kit/empty-state-none-long-texts"), QSize(240, 250), [] {
        return emptyState(QStringLiteral("A very long headline that cannot possibly fit"),
                          QStringLiteral("A long message that wraps onto a second line and then goes on and on "
                                         "until it has to be truncated at the end of that second line."),
                          {});
    });
    registry.add(QStringLiteral("kit/marquee-still"), QSize(174, 42), [] { return marquee(QStringLiteral("Home")); });
    registry.add(QStringLiteral("kit/marquee-waiting"), QSize(174, 42),
                 [] { return marquee(QStringLiteral("Deutsche Telekom Fiber Extended Network")); });
    for (const auto view : {ZemboPanelView::usage, ZemboPanelView::speed, ZemboPanelView::breakdown}) {
        registry.add(QStringLiteral("kit/switcher-dots-") + rawValue(view), QSize(60, 32),
                     [view] { return row({new PanelViewSwitcherDots(view)}); });
    }
    registry.add(QStringLiteral("kit/speed-mode-realtime"), QSize(58, 95),
                 [] { return speedModes(RealtimeSpeedMode::realtime); });
    registry.add(QStringLiteral("kit/speed-mode-speed-test"), QSize(58, 95),
                 [] { return speedModes(RealtimeSpeedMode::speedTest); });
    registry.add(QStringLiteral("kit/stat-tile-plain"), QSize(340, 103),
                 [] { return statTiles(QStringLiteral("1.24 GB"), std::nullopt); });
    registry.add(QStringLiteral("kit/stat-tile-rolling"), QSize(340, 103),
                 [] { return statTiles(QStringLiteral("1.24 GB"), 1.24); });
    registry.add(QStringLiteral("kit/stat-tile-long-value"), QSize(340, 103),
                 [] { return statTiles(QStringLiteral("123,456.78 GB"), std::nullopt); });
    registry.add(QStringLiteral("kit/rolling-number"), QSize(160, 44), [] {
        auto* text = new RollingNumberText(QStringLiteral("9.99 MB"), 9.99, fonts::font(16, FontWeight::bold),
                                           theme::color(ThemeColor::label), 0.8);
        text->setText(QStringLiteral("10.0 MB"), 10.0);
        return row({text});
    });
    registry.add(QStringLiteral("kit/range-buttons"), QSize(170, 56), [] { return rangeButtons(false, false); });
    registry.add(QStringLiteral("kit/range-buttons-pressed-disabled"), QSize(170, 56),
                 [] { return rangeButtons(true, true); });
}

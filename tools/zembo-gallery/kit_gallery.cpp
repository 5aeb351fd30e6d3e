// The look: the theme table, the type ramp, every symbol, and the kit's
// scrolling and rolling texts.
#include "gallery_registry.h"

#include "ui/kit/fonts.h"
#include "ui/kit/marquee_text.h"
#include "ui/kit/rolling_number_text.h"
#include "ui/kit/symbols.h"
#include "ui/kit/theme.h"

#include <QPainter>
#include <QWidget>

namespace {

using namespace zembo;

// Draws one row per role, 24 pixels apart from y 10: a 40 by 18 rounded swatch outlined in the
// separator colour at x 10, with the role's name at x 60. The fourteen rows end at 10 + 13·24 + 18
// = 340, inside the 360-pixel height the state registers.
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

// Six weight rows from y 8 in 24-pixel steps leave y at 152. The three minimum-scale boxes follow
// in 26-pixel steps (152, 178, 204), leaving y at 230. The two figures then sit on baselines 246
// and 266, just inside the 270-pixel height.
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
                              QStringLiteral("min %1").arg(minimum), fonts::font(10, FontWeight::semibold), secondary);
        y += 26;
    }
    painter.setPen(label);
    fonts::drawEqualDigits(painter, QPointF(10, y + 16), QStringLiteral("111.1 GB"), fonts::font(16, FontWeight::bold));
    fonts::drawEqualDigits(painter, QPointF(10, y + 36), QStringLiteral("888.8 GB"), fonts::font(16, FontWeight::bold));
}

// Lays the symbols out in four equal columns with 48-pixel rows: symbol i goes to column i % 4 and
// row i / 4. At 520 pixels wide, symbol 5 has its cell at x 130, y 48, is drawn centred at (195,
// 64) and has its caption below from y 78, which may shrink to 0.7 of its size.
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

using gallery::row;

// The label is fixed at 150 pixels, so a longer text cannot widen it; row's 12-pixel margins on
// each side give the 174-pixel width its states register. row takes ownership of the raw pointer.
std::unique_ptr<QWidget> marquee(const QString& text) {
    auto* label = new MarqueeText(text, fonts::font(12, FontWeight::semibold), theme::color(ThemeColor::label), 18,
                                  gallery::desktop(), 34.0, nullptr, QtScheduler::shared(), SystemClock::shared());
    label->setFixedWidth(150);
    return row({label});
}

}  // namespace

ZEMBO_GALLERY_AREA(kit) {
    using zembo::gallery::painted;
    registry.add(QStringLiteral("kit/theme-colors"), QSize(230, 360),
                 [] { return painted(QSize(230, 360), paintThemeColors); });
    registry.add(QStringLiteral("kit/fonts"), QSize(300, 270), [] { return painted(QSize(300, 270), paintFonts); });
    // Rounds the symbol count up to whole rows of four: 10 symbols give (10 + 3) / 4 = 3 rows, a
    // 144-pixel-high picture. The lambda captures rows so that the widget's size matches the
    // registered one.
    const int rows = static_cast<int>((zembo::symbols::names().size() + 3) / 4);
    registry.add(QStringLiteral("kit/symbols"), QSize(520, rows * 48),
                 [rows] { return painted(QSize(520, rows * 48), paintSymbols); });

    // The same widget with a short name and a long one, both in the 150-pixel label.
    registry.add(QStringLiteral("kit/marquee-still"), QSize(174, 42), [] { return marquee(QStringLiteral("Home")); });
    registry.add(QStringLiteral("kit/marquee-waiting"), QSize(174, 42),
                 [] { return marquee(QStringLiteral("Deutsche Telekom Fiber Extended Network")); });
    registry.add(QStringLiteral("kit/rolling-number"), QSize(160, 44), [] {
        // Built on one value and then given another, so the picture shows the widget after a
        // change, taken with animations off.
        auto* text = new RollingNumberText(QStringLiteral("9.99 MB"), 9.99, fonts::font(16, FontWeight::bold),
                                           theme::color(ThemeColor::label), 0.8);
        text->setText(QStringLiteral("10.0 MB"), 10.0);
        return row({text});
    });
}

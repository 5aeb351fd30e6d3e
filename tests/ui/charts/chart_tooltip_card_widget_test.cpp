#include "ui/charts/chart_tooltip_window.h"

#include "platform/user_defaults.h"
#include "qt_printers.h"
#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_text.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

using Figure = ChartTooltipCard::Figure;

// The widest figures either card must show whole at its 200 x 92, in the
// program's own face: a four-digit amount and a three-digit one with its
// unit, as download, upload and the title's figure.
TEST(ChartTooltipCard, ThreeDigitFiguresReadWholeBesideTheirArrows) {
    ASSERT_TRUE(fonts::interInstalled());
    SpeedSample speed;
    speed.label = QStringLiteral("22");
    UserDefaults defaults;
    const UsageSample usage{QStringLiteral("22"), 0, 0, std::nullopt, std::nullopt};
    struct Case {
        const char* what;
        ChartTooltipContent content;
        QString wide;
        QString wider;
    };
    const Case cases[] = {
        {"speed", chartTooltipContent(speed), QStringLiteral("99.9 Gbps"), QStringLiteral("999.9 Mbps")},
        {"usage", chartTooltipContent(usage, defaults), QStringLiteral("99.9 GB"), QStringLiteral("999.9 MB")},
    };
    for (const Case& c : cases) {
        for (const bool widerDownload : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (widerDownload ? ", wider download" : ", wider upload"));
            ChartTooltipContent content = c.content;
            content.titleFigure = c.wider;
            content.downloadFigure = widerDownload ? c.wider : c.wide;
            content.uploadFigure = widerDownload ? c.wide : c.wider;
            ChartTooltipCard card;
            card.setContent(content);
            card.show();
            EXPECT_EQ(card.titleFit().text, content.title);
            for (const Figure figure : {Figure::title, Figure::download, Figure::upload}) {
                const RollingNumberText* text = card.figureText(figure);
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->fit().text, text->text());
                EXPECT_TRUE(card.rect().contains(text->geometry()));
            }
            // Each figure stays left of its arrow, 4 px either side of the
            // flexible space between them.
            for (const Figure figure : {Figure::download, Figure::upload}) {
                EXPECT_LE(card.figureText(figure)->geometry().right() + 1,
                          ChartTooltipCard::arrowBox(figure).left() - 8);
            }
            EXPECT_LT(card.figureText(Figure::download)->geometry().right(), card.width() / 2);
            EXPECT_GT(card.figureText(Figure::upload)->geometry().left(), card.width() / 2);
        }
    }
}

}  // namespace
}  // namespace zembo

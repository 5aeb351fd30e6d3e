#include "ui/charts/history_header.h"

#include "chart_test_environment.h"
#include "telemetry/model/formatting.h"
#include "ui/charts/speed_history_card.h"
#include "ui/charts/speed_history_card_model.h"
#include "ui/charts/usage_history_card.h"
#include "ui/charts/usage_history_card_model.h"
#include "ui/kit/fonts.h"
#include "ui/kit/rolling_number_text.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// The header's figure, unit and caption read whole: the figure gives way
// no further than its own smallest scale, and never takes what the unit
// and caption need.
void expectWhole(const HistoryHeader& header, const QString& unit, const QString& caption) {
    SCOPED_TRACE(caption.toStdString() + " beside " + header.amountText()->text().toStdString());
    EXPECT_EQ(header.captionFit().text, caption);
    EXPECT_EQ(header.unitFit().text, unit);
    EXPECT_EQ(header.amountText()->fit().text, header.amountText()->text());
}

// Every period's caption beside figures of one to four digits, at the
// widths the speed and usage pages give their cards, in the program's own
// face ("Avg speed • This Year" lost its last letters).
TEST(HistoryCardHeader, FigureUnitAndCaptionReadWholeForEveryPeriod) {
    ASSERT_TRUE(fonts::interInstalled());
    testing::ChartTestEnvironment env;
    for (const double figure : {0.00474, 4.74, 68.4, 940.0, 1536.0}) {
        for (const SpeedPeriod period : kAllSpeedPeriods) {
            SpeedSample sample;
            sample.label = QStringLiteral("00");
            sample.download = figure / 0.75;
            SpeedHistoryCard card{env.environment};
            card.setData(period, {sample});
            card.resize(338, card.sizeHint().height());
            card.show();
            expectWhole(card.headerView(), formatRateQuantity(figure).unit, speedHistoryCaption(period));
        }
        for (const UsagePeriod period : kAllUsagePeriods) {
            const UsageSample sample{QStringLiteral("00"), static_cast<std::uint64_t>(figure * 1e9), 0, std::nullopt,
                                     std::nullopt};
            UsageHistoryCard card{env.environment};
            card.setData(period, figure, {sample});
            card.resize(316, card.sizeHint().height());
            card.show();
            expectWhole(card.headerView(), formatByteQuantity(figure, env.defaults).unit, usageHistoryHeader(period));
        }
    }
}

}  // namespace
}  // namespace zembo

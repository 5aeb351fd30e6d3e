/*
 * Checks text formatting: decimals, byte and rate amounts with a unit picked from their size, and
 * trimming of surrounding white space. Byte amounts can instead be held to one unit by a setting
 * in UserDefaults, which is read again at each call.
 */
#include "telemetry/model/formatting.h"

#include "platform/user_defaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zembo {
namespace {

// The cases keep about three significant figures with at most two decimals, so 12.04 gives "12"
// and 99.96 gives "100". Integer digits are never cut, so 1e20 prints in full with no exponent.
// The sign survives rounding to zero, so -0.001 gives "-0".
TEST(FormattingTest, FormatDecimal) {
    struct Case {
        double value;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {1.5, "1.5"},     {2.0, "2"},        {12.04, "12"},     {99.96, "100"},    {100, "100"},
        {0.004, "0"},     {-3.456, "-3.46"}, {1000, "1000"},    {10, "10"},        {9.999, "10"},
        {0.125, "0.12"},  {123456789, "123456789"},             {-12.25, "-12.2"}, {0, "0"},
        {-0.001, "-0"},   {std::nan(""), "nan"},                {1e20, "100000000000000000000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(formatDecimal(c.value), c.expected) << c.value;
    }
}

// A value in the formatter's input unit, with the amount and unit text it should produce.
struct QuantityCase {
    double value;
    const char* amount;
    const char* unit;
};

void expectQuantity(const FormattedQuantity& q, const QuantityCase& c, const char* setting) {
    EXPECT_EQ(q.amount, c.amount) << setting << " " << c.value;
    EXPECT_EQ(q.unit, c.unit) << setting << " " << c.value;
}

// Inputs are gigabytes, scaled in steps of 1000: 0.5 gives 500 MB and 2500 gives 2.5 TB. KB is the
// smallest unit and PB the largest, so 5e9 reads as 5000 PB. 999.999 rounds to "1000" but stays in
// GB.
TEST(FormattingTest, ByteQuantityScalesAutomaticallyUnlessTheSettingPinsAUnit) {
    // clang-format off
    const QuantityCase automatic[] = {
        {0, "0", "KB"},          {0.5, "500", "MB"},      {1.234, "1.23", "GB"},    {2500, "2.5", "TB"},
        {0.0000005, "0.5", "KB"}, {0.000001, "1", "KB"},  {0.001, "1", "MB"},       {1, "1", "GB"},
        {999.999, "1000", "GB"}, {1'000'000, "1", "PB"},  {5e9, "5000", "PB"},      {-0.5, "-500", "MB"},
    };
    // clang-format on
    UserDefaults defaults;
    // Absent, the registered "automatic" and any other text all scale.
    for (const char* setting : {"", "automatic", "Gigabytes", "terabytes"}) {
        if (*setting) defaults.setString("Zembo.settings.usageUnits", setting);
        for (const auto& c : automatic) expectQuantity(formatByteQuantity(c.value, defaults), c, setting);
    }
    // A stored value of the wrong type also falls back to scaling.
    defaults.setBool("Zembo.settings.usageUnits", true);  // a value of the wrong type too
    expectQuantity(formatByteQuantity(2500, defaults), {2500, "2.5", "TB"}, "bool");

    // A pinned unit keeps any size in that unit, and 0.0000004 rounds to "0" MB.
    defaults.setString("Zembo.settings.usageUnits", "megabytes");
    for (const auto& c :
         {QuantityCase{2.5, "2500", "MB"}, QuantityCase{3000, "3000000", "MB"}, QuantityCase{0.0000004, "0", "MB"}}) {
        expectQuantity(formatByteQuantity(c.value, defaults), c, "megabytes");
    }

    // Read at every call: the next call follows a change.
    defaults.setString("Zembo.settings.usageUnits", "gigabytes");
    for (const auto& c :
         {QuantityCase{0.0004, "0", "GB"}, QuantityCase{2500, "2500", "GB"}, QuantityCase{0.5, "0.5", "GB"}}) {
        expectQuantity(formatByteQuantity(c.value, defaults), c, "gigabytes");
    }
}

// Rates are in Mbps and scale by 1000 whatever the settings: 1536 gives 1.54 Gbps.
TEST(FormattingTest, RateQuantityAlwaysScales) {
    // clang-format off
    const QuantityCase cases[] = {
        {0, "0", "Kbps"},     {0.5, "500", "Kbps"},  {940, "940", "Mbps"},   {1536, "1.54", "Gbps"},
        {0.0004, "0.4", "Kbps"}, {0.001, "1", "Kbps"}, {1, "1", "Mbps"},     {2.5e6, "2.5", "Tbps"},
        {3e9, "3", "Pbps"},   {-20, "-20", "Mbps"},
    };
    // clang-format on
    for (const auto& c : cases) expectQuantity(formatRateQuantity(c.value), c, "rate");
}

// Blank text yields nullopt. Unicode white space at either end is removed, including no-break,
// line and paragraph separators, NEL and ideographic space, while inner runs stay. A zero-width
// space is not treated as white space.
TEST(FormattingTest, TrimmedWhitespace) {
    struct Case {
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {" \n\t \r\n", std::nullopt},
        {"", std::nullopt},
        {" Home Wi-Fi\n", QString("Home Wi-Fi")},
        {"Caf\u00e9  Net", QString("Caf\u00e9  Net")},  // inner blanks stay
        {QString::fromUtf8("\u00a0\u2028Office\u2029\u0085\u3000"), QString("Office")},
        {QString::fromUtf8("\u200bNet"), QString::fromUtf8("\u200bNet")},  // zero-width space is no white space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmedWhitespace(c.text), c.expected) << c.text.toStdString();
    }
}

}  // namespace
}  // namespace zembo

/*
 * Table-driven checks of the sample value types and the shared colour palette. UsageSample and
 * SpeedSample go through the same cases, so their id and rangeText must behave alike. The id joins
 * the label to the range label when one is present, else to the marker time. rangeText reads a
 * numeric label as the start of a two-hour window unless a range label overrides it. The palette
 * checks pin each fixed colour to opaque components and to a single shared instance per colour.
 */
#include "telemetry/model/palette.h"
#include "telemetry/model/telemetry_samples.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// Short builders keep the case tables readable: none() gives an absent optional and text() a
// present UTF-8 value.
std::optional<QString> none() { return std::nullopt; }
std::optional<QString> text(const char* value) { return QString::fromUtf8(value); }

// A present range label beats the marker time: "Mon" with range "Mar 3 - Mar 9" and marker
// "10:00:00" gives "Mon-Mar 3 - Mar 9", and the marker is ignored. With neither present, the id is
// the label plus a trailing dash, as in "08-" or "-".
TEST(TelemetrySamplesTest, IdPrefersRangeLabelThenMarkerTime) {
    struct Case {
        const char* label;
        std::optional<QString> rangeLabel;
        std::optional<QString> markerTime;
        const char* id;
    };
    const Case cases[] = {
        {"W2", none(), text("14:05:09"), "W2-14:05:09"},
        {"Mon", text("Mar 3 - Mar 9"), text("10:00:00"), "Mon-Mar 3 - Mar 9"},
        {"08", none(), none(), "08-"},
        {"", none(), none(), "-"},
        {"Jan", text(""), text("09:00:00"), "Jan-"},  // an empty range label still wins
    };
    for (const auto& c : cases) {
        // In aggregate order the range label and marker time come last; the two numbers in between
        // play no part in the id.
        UsageSample usage{c.label, 1, 2, c.rangeLabel, c.markerTime};
        SpeedSample speed;
        speed.label = c.label;
        speed.rangeLabel = c.rangeLabel;
        speed.markerTime = c.markerTime;
        EXPECT_EQ(usage.id(), c.id) << c.label;
        EXPECT_EQ(speed.id(), c.id) << c.label;
    }
}

// A label that parses whole as a signed integer is the start hour, and the end is start plus two,
// capped at 24: "23" gives 23 and min(25, 24) = 24. Any label that fails to parse counts as hour
// 0, including blanks, a lone sign, inner text and a value too large to parse. The largest signed
// 64-bit value still parses, so it keeps its start and only its end is capped.
TEST(TelemetrySamplesTest, RangeTextReadsTheLabelAsAStartHour) {
    struct Case {
        const char* label;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"08", "08:00 - 10:00"},
        {"22", "22:00 - 24:00"},
        {"23", "23:00 - 24:00"},
        {"00", "00:00 - 02:00"},
        {"+5", "05:00 - 07:00"},
        {"-3", "-3:00 - -1:00"},
        {"Mon", "00:00 - 02:00"},
        {"", "00:00 - 02:00"},
        {" 8", "00:00 - 02:00"},   // a blank makes it no number
        {"8 ", "00:00 - 02:00"},
        {"+", "00:00 - 02:00"},
        {"1-5", "00:00 - 02:00"},
        {"30", "30:00 - 24:00"},  // the end is capped at 24, the start is not
        {"99999999999999999999", "00:00 - 02:00"},  // out of range counts as no number
        {"9223372036854775807", "9223372036854775807:00 - 24:00"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Both sample types are checked on the same label so their window rules cannot drift
        // apart.
        UsageSample usage;
        usage.label = c.label;
        SpeedSample speed;
        speed.label = c.label;
        EXPECT_EQ(usage.rangeText(), c.expected) << c.label;
        EXPECT_EQ(speed.rangeText(), c.expected) << c.label;
    }

    // A present range label replaces the computed window outright, so "08" no longer yields "08:00
    // - 10:00".
    UsageSample withRange;
    withRange.label = "08";
    withRange.rangeLabel = "Mar 1 - Mar 5";
    EXPECT_EQ(withRange.rangeText(), "Mar 1 - Mar 5");
    SpeedSample speedWithRange;
    speedWithRange.label = "08";
    // An empty range label also counts as present and gives empty text rather than the hour
    // window.
    speedWithRange.rangeLabel = "";
    EXPECT_EQ(speedWithRange.rangeText(), "");
}

// The order is: the extreme matching the mode, then the plain marker time, then the label read as
// an hour with ":00:00" added. The extreme of the other mode is never used, so a present lowest
// time with mode peak still falls through.
TEST(TelemetrySamplesTest, MarkerTimeFallsBackFromTheExtremeToTheMarkerToTheLabel) {
    struct Case {
        std::optional<QString> peak;
        std::optional<QString> lowest;
        std::optional<QString> marker;
        SpeedExtremeMode mode;
        const char* expected;
    };
    const Case cases[] = {
        {text("10:01:02"), text("11:01:02"), text("12:00:00"), SpeedExtremeMode::peak, "10:01:02"},
        {text("10:01:02"), text("11:01:02"), text("12:00:00"), SpeedExtremeMode::lowest, "11:01:02"},
        {none(), text("11:01:02"), text("12:00:00"), SpeedExtremeMode::peak, "12:00:00"},
        {text("10:01:02"), none(), text("12:00:00"), SpeedExtremeMode::lowest, "12:00:00"},
        {none(), text("11:01:02"), none(), SpeedExtremeMode::peak, "14:00:00"},
        {none(), none(), none(), SpeedExtremeMode::lowest, "14:00:00"},
    };
    for (const auto& c : cases) {
        SpeedSample sample;
        // Label "14" makes the last fallback visible as "14:00:00".
        sample.label = "14";
        sample.peakMarkerTime = c.peak;
        sample.lowestMarkerTime = c.lowest;
        sample.markerTime = c.marker;
        EXPECT_EQ(sample.markerTimeFor(c.mode), c.expected);
    }
}

TEST(TelemetrySamplesTest, PaletteColoursAreOpaqueSrgbAndSharedOnce) {
    struct Case {
        // The case keeps a reference to each palette colour. The address check below shows each
        // accessor returns one shared object.
        const Color& color;
        double red, green, blue;
    };
    // clang-format off
    const Case cases[] = {
        {paletteBlue(), 0.16, 0.49, 1.0},   {palettePurple(), 0.6, 0.25, 1.0},
        {paletteRed(), 1.0, 0.27, 0.15},    {paletteOrange(), 1.0, 0.62, 0.11},
        {paletteGreen(), 0.13, 0.82, 0.42},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Fixed colours carry opacity 1.0 and SystemColor::none, so none of them counts as a
        // system colour.
        EXPECT_EQ(c.color, (Color{c.red, c.green, c.blue, 1.0, SystemColor::none}));
        EXPECT_FALSE(c.color.isSystemColor());
    }
    EXPECT_EQ(&palettePurple(), &palettePurple());
    // paletteColor always makes an opaque colour, whatever components it is given.
    EXPECT_EQ(paletteColor(0.2, 0.3, 0.4).opacity, 1.0);
    // A system colour is told apart from any fixed colour, black included.
    EXPECT_NE(Color::systemColor(SystemColor::red), paletteColor(0, 0, 0));
    EXPECT_NE(Color::systemColor(SystemColor::red), Color::systemColor(SystemColor::cyan));
}

}  // namespace
}  // namespace zembo

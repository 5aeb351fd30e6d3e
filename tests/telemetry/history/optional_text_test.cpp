#include "telemetry/history/optional_text.h"

#include <gtest/gtest.h>

namespace zembo {
namespace {

// None, an empty text and a text stay three different values, however the
// empty text was made (a null QString given as a value is an empty text).
TEST(OptionalText, KeepsNoneApartFromAnEmptyText) {
    const OptionalText none;
    const OptionalText nullGiven{QString()};
    const OptionalText empty{QString("")};
    const OptionalText text{"day:2026-3-7:14"};

    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(none, std::nullopt);
    EXPECT_EQ(OptionalText(std::nullopt), none);
    for (const OptionalText* present : {&nullGiven, &empty}) {
        EXPECT_TRUE(present->has_value());
        EXPECT_TRUE((*present)->isEmpty());
        EXPECT_FALSE(*present == std::nullopt);
        EXPECT_FALSE(*present == none);
        EXPECT_TRUE(*present == QString());
    }
    EXPECT_EQ(nullGiven, empty);
    EXPECT_EQ(text, QString("day:2026-3-7:14"));
    EXPECT_NE(text, empty);
    EXPECT_FALSE(none == QString());
    EXPECT_EQ(none.value_or("fallback"), "fallback");
    EXPECT_EQ(text.value_or("fallback"), "day:2026-3-7:14");

    OptionalText copy = empty;
    EXPECT_TRUE(copy.has_value());
    copy.reset();
    EXPECT_FALSE(copy.has_value());
}

}  // namespace
}  // namespace zembo

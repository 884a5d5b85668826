/*
 * Checks the arithmetic that turns dialog template units into pixels, and the parser that reads a
 * whole number typed into a dialog. The first two tests compare worked values; the parser runs
 * once for each row of a table.
 */
#include "framework/dialog_units.h"

#include <gtest/gtest.h>

#include "framework/integer_text.h"

namespace {

using framework::DialogBaseUnits;
using framework::PixelRect;

// The base units of the Windows dialog font at 96 dpi, and the sizes Windows gives the templates.
TEST(DialogUnits, ConvertAsWindowsDoesForItsDialogFont) {
    DialogBaseUnits windowsFont{6, 13};
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height, rounded to nearest: 13 * 13 / 8 = 21.125 gives 21, and 14 * 13 / 8 = 22.75 gives 23.
    EXPECT_EQ(framework::DialogRectToPixels(192, 13, 50, 14, windowsFont), (PixelRect{288, 21, 75, 23}));
    // Halves go up: 249 * 6 / 4 = 373.5 gives 374.
    EXPECT_EQ(framework::DialogRectToPixels(0, 0, 249, 166, windowsFont), (PixelRect{0, 0, 374, 270}));
    EXPECT_EQ(framework::DialogRectToPixels(7, 75, 1, 1, windowsFont), (PixelRect{11, 122, 2, 2}));
}

TEST(DialogUnits, AverageWidthRoundsHalfCharactersUp) {
    EXPECT_EQ(framework::AverageCharWidth(286), 6);  // 11 per pair of letters: 5.5 rounds to 6
    EXPECT_EQ(framework::AverageCharWidth(285), 5);  // 10.96 truncates to 10 first
    // 353 / 26 truncates to 13, and (13 + 1) / 2 = 7.
    EXPECT_EQ(framework::AverageCharWidth(353), 7);
}

struct IntegerCase {
    const char* text;
    // nullopt expects a refusal, as for 2147483648, one past INT32_MAX, rather than a wrapped or
    // clamped number.
    std::optional<int32_t> value;
};

class DialogIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(DialogIntegerTest, Parses) {
    EXPECT_EQ(framework::ParseDialogInteger(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogIntegerTest,
    ::testing::Values(IntegerCase{"1500", 1500}, IntegerCase{"-5", -5}, IntegerCase{"+7", 7},
                      IntegerCase{"  42\t ", 42}, IntegerCase{"0", 0}, IntegerCase{"-0", 0},
                      IntegerCase{"2147483647", INT32_MAX}, IntegerCase{"-2147483648", INT32_MIN},
                      IntegerCase{"", std::nullopt}, IntegerCase{"   ", std::nullopt},
                      IntegerCase{"abc", std::nullopt}, IntegerCase{"12abc", std::nullopt},
                      IntegerCase{"1 2", std::nullopt}, IntegerCase{"-", std::nullopt},
                      IntegerCase{"0x10", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                      IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"99999999999999999999", std::nullopt}, IntegerCase{"\n5", std::nullopt}));

}  // namespace

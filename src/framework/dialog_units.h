#pragma once

#include <string_view>

// Dialog units as Windows defines them: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its height.
namespace framework {

struct DialogBaseUnits {
    int cx;  // average character width in pixels
    int cy;  // character height in pixels
};

struct PixelRect {
    int x, y, width, height;
    bool operator==(const PixelRect&) const = default;
};

// The average width as Windows takes it: the width of the 52 Latin letters, divided by 26, rounded
// half up into pixels of half that (the "+1 / 2" of the original formula).
int AverageCharWidth(int widthOfAlphabet);

// Rounds to the nearest pixel as MulDiv does.
int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base);
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base);
PixelRect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& base);

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace framework

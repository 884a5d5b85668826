/*
 * Turns dialog units into pixels through one rounding helper; a rectangle's position and size are
 * rounded independently.
 */
#include "framework/dialog_units.h"

namespace framework {
namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    // Division truncates toward zero, so the half takes the product's sign: -18 / 4 becomes -20 /
    // 4 = -5.
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

// A width of 390 gives 15, then (15 + 1) / 2 = 8.
int AverageCharWidth(int widthOfAlphabet) { return (widthOfAlphabet / 26 + 1) / 2; }

int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base) { return MulDiv(units, base.cx, 4); }
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base) { return MulDiv(units, base.cy, 8); }

PixelRect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& base) {
    return {DialogUnitsToPixelsX(x, base), DialogUnitsToPixelsY(y, base), DialogUnitsToPixelsX(cx, base),
            DialogUnitsToPixelsY(cy, base)};
}

}  // namespace framework

#pragma once

#include <QFont>
#include <string>

#include "framework/dialog_units.h"

namespace framework {

// The size Qt gives the application font on Linux when the desktop sets none; a desktop font of this
// size or smaller keeps the template's own size.
constexpr double kPlainDesktopPointSize = 9.0;

// The template's size, or the desktop's when the player has set a larger desktop font: a dialog reads at
// the size the rest of the desktop does (and its message boxes do).
double DialogPointSize(int templatePointSize, double desktopPointSize);

// The installed font that stands in for a template's font, at the size DialogPointSize gives for the
// application's (the desktop's) font.
QFont DialogFont(const std::string& templateFontName, int templatePointSize);
DialogBaseUnits BaseUnitsOf(const QFont& font);

}  // namespace framework

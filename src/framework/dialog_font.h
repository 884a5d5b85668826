#pragma once

#include <QFont>
#include <string>

#include "framework/dialog_units.h"

namespace framework {

// The installed font that stands in for a template's font.
QFont DialogFont(const std::string& templateFontName, int pointSize);
DialogBaseUnits BaseUnitsOf(const QFont& font);

}  // namespace framework

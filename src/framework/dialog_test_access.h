#pragma once

// For tests and tools that drive a dialog's real widgets.

#include <QDialog>
#include <QWidget>

#include "framework/dialog.h"

namespace framework {

QDialog* WindowOf(Dialog& dialog);
QWidget* ControlOf(Dialog& dialog, int id);

}  // namespace framework

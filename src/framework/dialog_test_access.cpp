/*
 * Reaches through DialogAccess to a dialog's Impl for its live window and control widgets.
 */
#include "framework/dialog_test_access.h"

#include "framework/dialog_impl.h"

namespace framework {

QDialog* WindowOf(Dialog& dialog) { return DialogAccess::Of(dialog).window; }

QWidget* ControlOf(Dialog& dialog, int id) { return DialogAccess::Of(dialog).ControlWidget(id); }

}  // namespace framework

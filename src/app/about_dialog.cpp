/*
 * Hands the framework's dialog base the IDD_ABOUTBOX resource and the parent.
 */
#include "app/about_dialog.h"

#include "res/resource.h"

namespace app {

AboutDialog::AboutDialog(framework::Dialog* parent) : framework::Dialog(res::IDD_ABOUTBOX, parent) {}

}  // namespace app

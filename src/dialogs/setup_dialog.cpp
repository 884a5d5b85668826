/*
 * Ties the setup dialog's four account boxes to its string members through one exchange.
 */
#include "dialogs/setup_dialog.h"

#include "framework/data_exchange.h"
#include "res/resource.h"

namespace dialogs {

SetupDialog::SetupDialog(framework::Dialog* parent) : framework::Dialog(res::IDD_SETUP, parent) {}

void SetupDialog::DoDataExchange(framework::DataExchange& dx) {
    // Empty or repeated names are not rejected here.
    dx.Text(res::IDC_ACCOUNT1, m_account1);
    dx.Text(res::IDC_ACCOUNT2, m_account2);
    dx.Text(res::IDC_ACCOUNT3, m_account3);
    dx.Text(res::IDC_ACCOUNT4, m_account4);
}

}  // namespace dialogs

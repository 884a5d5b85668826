#include "dialogs/settings_dialog.h"

#include "framework/data_exchange.h"
#include "res/resource.h"

namespace dialogs {

SettingsDialog::SettingsDialog(framework::Dialog* parent) : framework::Dialog(res::IDD_SETTINGS, parent) {}

void SettingsDialog::DoDataExchange(framework::DataExchange& dx) {
    dx.Int(res::IDC_TIMING_DELAY, m_timingDelay);
    dx.Check(res::IDC_DISCOVERY_MODE, m_discoveryMode);
    dx.Check(res::IDC_EXPRESS_MODE, m_expressMode);
    dx.Check(res::IDC_CLOSE_BROWSER, m_closeBrowser);
    dx.Int(res::IDC_RETRIES, m_retries);
}

void SettingsDialog::OnOK() { framework::Dialog::OnOK(); }

}  // namespace dialogs

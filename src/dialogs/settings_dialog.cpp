#include "dialogs/settings_dialog.h"

#include "framework/data_exchange.h"
#include "res/resource.h"

namespace dialogs {

SettingsDialog::SettingsDialog(framework::Dialog* parent) : framework::Dialog(res::IDD_SETTINGS, parent) {}

void SettingsDialog::DoDataExchange(framework::DataExchange& dx) {
    // The one exchange between the controls and the settings, in the order a failed OK stops in.
    dx.Int(res::IDC_TIMING_DELAY, m_settings.timingDelay);
    dx.Check(res::IDC_DISCOVERY_MODE, m_settings.discoveryMode);
    dx.Check(res::IDC_EXPRESS_MODE, m_settings.expressMode);
    dx.Check(res::IDC_CLOSE_BROWSER, m_settings.closeBrowser);
    dx.Int(res::IDC_RETRIES, m_settings.retries);
}

void SettingsDialog::OnOK() { framework::Dialog::OnOK(); }

}  // namespace dialogs

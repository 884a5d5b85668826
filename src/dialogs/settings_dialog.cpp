#include "dialogs/settings_dialog.h"

#include "framework/data_exchange.h"
#include "res/resource.h"

namespace dialogs {

SettingsDialog::SettingsDialog(framework::Dialog* parent) : framework::Dialog(res::IDD_SETTINGS, parent) {}

bool SettingsDialog::OnInitDialog() {
    framework::Dialog::OnInitDialog();
    // What each tick does is not in its caption.
    DescribeControl(res::IDC_CLOSE_BROWSER,
                    "After a web login, waits for the game to start, closes the browser and saves the "
                    "character's template, which express login needs. Off, the browser stays open.");
    DescribeControl(res::IDC_DISCOVERY_MODE,
                    "On, a template saved by a web login starts the game offline; off, online.");
    DescribeControl(res::IDC_EXPRESS_MODE,
                    "Lets Express Login start the game from the character's template with the typed "
                    "password, without the site.");
    return true;
}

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

#include "app/login_app.h"

#include <vector>

#include "app/login_dialog.h"
#include "store/store.h"

namespace app {

LoginApp::LoginApp(platform::Services& services) : framework::Application("ORVELIN"), m_services(services) {}

bool LoginApp::InitInstance() {
    EnableControlContainer();
    Enable3dControls();
    m_commandLineError.clear();
    // A command line names an account of the list, so it needs the settings file; without it the
    // first-run setup would come up in its place.
    if (m_play) {
        store::Settings settings;
        std::vector<std::string> accounts;
        if (!store::ReadSettings(settings, accounts).Found()) {
            m_commandLineError = std::string("there is no readable ") + store::kSettingsFileName +
                                 " here, so no account to log in; start ORVELIN without options once to set "
                                 "it up";
            SetExitCode(kRefusedStatus);
            return false;
        }
    }
    LoginDialog dlg(nullptr, m_services);
    if (m_play) {
        dlg.SetCommandLinePlay(*m_play);
    }
    m_pMainWnd = &dlg;
    // Cancel, Escape or the close box: the player stopped before anything was done.
    SetExitCode(dlg.DoModal() == framework::IDCANCEL ? 2 : dlg.m_exitStatus);
    m_commandLineError = dlg.m_commandLineError;
    m_pMainWnd = nullptr;  // the dialog is gone once this returns
    return false;
}

}  // namespace app

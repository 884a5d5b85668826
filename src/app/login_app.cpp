#include "app/login_app.h"

#include "app/login_dialog.h"

namespace app {

LoginApp::LoginApp(platform::Services& services) : framework::Application("ORVELIN"), m_services(services) {}

bool LoginApp::InitInstance() {
    EnableControlContainer();
    Enable3dControls();
    LoginDialog dlg(nullptr, m_services);
    m_pMainWnd = &dlg;
    // Cancel, Escape or the close box: the player stopped before anything was done.
    SetExitCode(dlg.DoModal() == framework::IDCANCEL ? 2 : dlg.m_exitStatus);
    m_pMainWnd = nullptr;  // the dialog is gone once this returns
    return false;
}

}  // namespace app

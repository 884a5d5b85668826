#include "app/login_app.h"

#include "app/login_dialog.h"

namespace app {

LoginApp::LoginApp(platform::Services& services) : framework::Application("ORVELIN"), m_services(services) {}

bool LoginApp::InitInstance() {
    EnableControlContainer();
    Enable3dControls();
    LoginDialog dlg(nullptr, m_services);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;  // the dialog is gone once this returns
    return false;
}

}  // namespace app

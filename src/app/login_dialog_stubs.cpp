// The commands that the web login, express login and game detection fill in.

#include "app/login_dialog.h"

namespace app {

void LoginDialog::OnOK() {}

void LoginDialog::OnExpressLogin() {}

bool LoginDialog::IsGameRunning() { return false; }

void LoginDialog::CaptureCharacterPrefs() {}

}  // namespace app

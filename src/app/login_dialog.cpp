#include "app/login_dialog.h"

#include <vector>

#include "app/about_dialog.h"
#include "app/express_captions.h"
#include "app/icon_origin.h"
#include "browser/browser_automation.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/setup_dialog.h"
#include "framework/application.h"
#include "framework/data_exchange.h"
#include "framework/paint_dc.h"
#include "framework/resources.h"
#include "res/resource.h"
#include "store/store.h"

namespace app {

LoginDialog::LoginDialog(framework::Dialog* parent, platform::Services& services)
    : framework::Dialog(res::IDD_LOGIN_DIALOG, parent), m_services(services) {
    m_hIcon = framework::LoadIcon(res::IDR_MAINFRAME);
    SetMessageBox(services.messageBox);
    MapClicked(res::IDC_ADD, &LoginDialog::OnAdd);
    MapCloseUp(res::IDC_USERNAME, &LoginDialog::OnAccountCloseUp);
    MapClicked(res::IDC_SETTINGS, &LoginDialog::OnSettings);
    MapClicked(res::IDC_EXPRESS, &LoginDialog::OnExpressLogin);
}

void LoginDialog::DoDataExchange(framework::DataExchange& dx) {
    dx.Control(res::IDC_EXPRESS, m_btnExpress);
    dx.Control(res::IDC_CHARACTER, m_cbCharacter);
    dx.Control(res::IDC_USERNAME, m_cbUsername);
    dx.Text(res::IDC_PASSWORD, m_password);
    dx.ComboString(res::IDC_USERNAME, m_username);
    dx.ComboString(res::IDC_CHARACTER, m_character);
}

bool LoginDialog::OnInitDialog() {
    framework::Dialog::OnInitDialog();
    AddAboutToSystemMenu();
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);
    RestoreLastUsed();
    LoadSettings();
    return true;
}

void LoginDialog::AddAboutToSystemMenu() {
    framework::SystemMenu* menu = GetSystemMenu(false);
    if (!menu) return;
    std::string aboutText = framework::LoadString(res::IDS_ABOUTBOX);
    if (aboutText.empty()) return;
    menu->AppendSeparator();
    menu->AppendString(res::IDM_ABOUTBOX, aboutText);
}

void LoginDialog::RestoreLastUsed() {
    if (!store::ReadLastUsed(m_lastUsername, m_lastCharacter)) return;
    UpdateData(true);
    m_username = m_lastUsername;
    m_character = m_lastCharacter;
    std::vector<std::string> characters;
    if (store::ReadCharacterList(m_lastUsername, characters))
        for (const std::string& character : characters) m_cbCharacter.AddString(character);
    UpdateData(false);
}

void LoginDialog::LoadSettings() {
    // The defaults go in before the read, so a file that fails while being read leaves them in place.
    ApplySettings(store::Settings{});
    store::Settings settings;
    std::vector<std::string> accounts;
    // Kept until the file has been read whole: one that could not be read still holds the accounts.
    m_keepSettingsFile = true;
    store::ReadResult read = store::ReadSettings(settings, accounts);
    if (read.unreadable()) {
        messageBox().Show(
            "ORVELIN cannot read its settings file OV.ini: " + read.reason +
                ".\n\nThe file and the accounts in it are left as they are. ORVELIN starts with the default "
                "settings and no accounts, and writes nothing to OV.ini unless you press OK in SETTINGS, which "
                "replaces the file and the accounts in it.\n\nCheck that OV.ini is a plain file you may read "
                "(its permissions and its owner), then start ORVELIN again.",
            "ORVELIN", platform::MessageIcon::Warning);
        return;
    }
    m_keepSettingsFile = false;
    if (!read) {
        RunFirstTimeSetup();
        return;
    }
    ApplySettings(settings);
    for (const std::string& account : accounts) m_cbUsername.AddString(account);
}

void LoginDialog::ApplySettings(const store::Settings& settings) {
    m_timingDelay = settings.timingDelay;
    m_retries = settings.retries;
    m_discoveryMode = settings.discoveryMode;
    m_expressMode = settings.expressMode;
    m_closeBrowser = settings.closeBrowser;
}

void LoginDialog::RunFirstTimeSetup() {
    dialogs::SetupDialog setup(nullptr);
    setup.DoModal();
    // Accounts 2 to 4 count only when longer than five characters; account 1 is kept even when empty.
    std::vector<std::string> accounts{setup.m_account1};
    for (const std::string* account : {&setup.m_account2, &setup.m_account3, &setup.m_account4})
        if (account->size() > 5) accounts.push_back(*account);
    store::WriteSettings(store::Settings{}, accounts);
    m_cbUsername.ResetContent();
    m_cbUsername.AddString(setup.m_account1);
    m_username = setup.m_account1;
    m_cbUsername.SetCurSel(0);
    for (size_t i = 1; i < accounts.size(); ++i) m_cbUsername.AddString(accounts[i]);
}

void LoginDialog::OnSysCommand(uint32_t id, intptr_t param) {
    if ((id & 0xFFF0) == res::IDM_ABOUTBOX) {
        AboutDialog dlgAbout;
        dlgAbout.DoModal();
    } else {
        framework::Dialog::OnSysCommand(id, param);
    }
}

void LoginDialog::OnPaint() {
    if (!IsIconic()) {
        framework::Dialog::OnPaint();
        return;
    }
    framework::PaintDC dc(*this);
    dc.EraseIconBackground();
    int cxIcon = framework::GetSystemMetrics(framework::SM_CXICON);
    int cyIcon = framework::GetSystemMetrics(framework::SM_CYICON);
    framework::ClientRect rect = GetClientRect();
    IconOrigin origin = CentredIconOrigin(rect.width, rect.height, cxIcon, cyIcon);
    dc.DrawIcon(origin.x, origin.y, m_hIcon);
}

framework::IconHandle LoginDialog::OnQueryDragIcon() { return m_hIcon; }

void LoginDialog::OnAccountCloseUp() {
    m_lastUsername = m_cbUsername.GetLBText(m_cbUsername.GetCurSel());
    std::vector<std::string> characters;
    if (store::ReadCharacterList(m_lastUsername, characters)) {
        m_cbCharacter.ResetContent();
        for (const std::string& character : characters) m_cbCharacter.AddString(character);
        m_cbCharacter.SetCurSel(0);
    }
    m_work = m_cbCharacter.GetLBText(0);
    m_btnExpress.SetWindowText(store::TemplateExists(m_work) ? kExpressLogin : kExpressUnavailable);
}

void LoginDialog::OnAdd() {
    UpdateData(true);
    store::AppendCharacter(m_username, m_character);
    UpdateData(false);
}

void LoginDialog::OnSettings() {
    dialogs::SettingsDialog settings(nullptr);
    settings.m_timingDelay = m_timingDelay;
    settings.m_discoveryMode = m_discoveryMode;
    settings.m_expressMode = m_expressMode;
    settings.m_closeBrowser = m_closeBrowser;
    settings.m_retries = m_retries;
    int result = settings.DoModal();
    // Taken back whichever way it closed: a failed OK may have changed some of them.
    m_timingDelay = settings.m_timingDelay;
    m_discoveryMode = settings.m_discoveryMode;
    m_expressMode = settings.m_expressMode;
    m_closeBrowser = settings.m_closeBrowser;
    m_retries = settings.m_retries;
    // A settings file that could not be read is replaced only by an OK, the player's own choice.
    if (m_keepSettingsFile && result != framework::IDOK) return;
    m_keepSettingsFile = false;
    std::vector<std::string> accounts;
    for (int i = 0; i < m_cbUsername.GetCount(); ++i) accounts.push_back(m_cbUsername.GetLBText(i));
    store::WriteSettings({m_timingDelay, m_retries, m_discoveryMode, m_expressMode, m_closeBrowser},
                         accounts);
}

}  // namespace app

// Longer than our other files: the main dialog's start and its account and character handlers; the
// login, the game and the play commands are in login_dialog_login.cpp, _game.cpp and _play.cpp.

#include "app/login_dialog.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "app/about_dialog.h"
#include "app/desktop_shortcut.h"
#include "app/express_captions.h"
#include "app/icon_origin.h"
#include "app/remembered_passwords.h"
#include "browser/browser_automation.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/setup_dialog.h"
#include "framework/application.h"
#include "framework/data_exchange.h"
#include "framework/paint_dc.h"
#include "framework/resources.h"
#include "res/resource.h"
#include "store/store.h"
#include "text/ascii_case.h"

namespace app {

namespace {

constexpr const char* kCaption = "ORVELIN";

// The item whose text is exactly text (same bytes), or CB_ERR.
int FindExact(const framework::ComboBox& combo, const std::string& text) {
    // Compares the whole text, unlike a search by beginning, and with letter case: "max" does not
    // find "Max". The first of several equal items wins.
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (combo.GetLBText(i) == text) {
            return i;
        }
    }
    return framework::CB_ERR;
}

bool IsListedNoCase(const framework::ComboBox& combo, const std::string& text) {
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (text::EqualsNoCase(combo.GetLBText(i), text)) {
            return true;
        }
    }
    return false;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

// Binds the controls to their handlers and loads the icon that OnInitDialog, OnPaint and
// OnQueryDragIcon share.
LoginDialog::LoginDialog(framework::Dialog* parent, platform::Services& services)
    : framework::Dialog(res::IDD_LOGIN_DIALOG, parent), m_services(services) {
    m_hIcon = framework::LoadIcon(res::IDR_MAINFRAME);
    SetMessageBox(services.messageBox);
    MapClicked(res::IDC_ADD, &LoginDialog::OnAdd);
    // The account is acted on when its list closes, not at each change, so typing a name reads no
    // file. The character box reports both picking and typing to one handler.
    MapCloseUp(res::IDC_USERNAME, &LoginDialog::OnAccountCloseUp);
    MapSelChange(res::IDC_CHARACTER, &LoginDialog::OnCharacterChange);
    MapEditChange(res::IDC_CHARACTER, &LoginDialog::OnCharacterChange);
    MapDeleteItem(res::IDC_USERNAME, &LoginDialog::OnAccountDelete);
    MapDeleteItem(res::IDC_CHARACTER, &LoginDialog::OnCharacterDelete);
    MapClicked(res::IDC_SETTINGS, &LoginDialog::OnSettings);
    MapClicked(res::IDC_EXPRESS, &LoginDialog::OnExpressLogin);
}

void LoginDialog::DoDataExchange(framework::DataExchange& dx) {
    dx.Control(res::IDC_EXPRESS, m_btnExpress);
    dx.Control(res::IDC_ADD, m_btnAdd);
    dx.Control(res::IDC_CHARACTER, m_cbCharacter);
    dx.Control(res::IDC_USERNAME, m_cbUsername);
    dx.Text(res::IDC_PASSWORD, m_password);
    dx.ComboString(res::IDC_USERNAME, m_username);
    dx.ComboString(res::IDC_CHARACTER, m_character);
}

bool LoginDialog::OnInitDialog() {
    framework::Dialog::OnInitDialog();
    AddAboutToSystemMenu();
    AddRememberPasswordsToMenu();
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);
    RestoreLastUsed();
    LoadSettings();
    m_btnExpress.SetToolTip([this] { return ExpressToolTipNow(); });
    DescribeControl(framework::IDCANCEL, "Quits ORVELIN.");
    if (!m_username.empty()) {
        FillPasswordFromKeyring(m_username);
    }
    if (m_play) {
        PostCommand([this] { RunCommandLinePlay(); });
    }
    return true;
}

void LoginDialog::AddAboutToSystemMenu() {
    framework::SystemMenu* menu = GetSystemMenu(false);
    if (!menu) {
        return;
    }
    std::string aboutText = framework::LoadString(res::IDS_ABOUTBOX);
    // Tested before the separator goes in, so a missing text does not leave a separator with
    // nothing below it.
    if (aboutText.empty()) {
        return;
    }
    menu->AppendSeparator();
    menu->AppendString(res::IDM_ABOUTBOX, aboutText);
}

// Puts back the account and character of the last login and fills the character list from the
// account's file. A file that is there but unreadable is told; one that is missing is passed over
// in silence.
void LoginDialog::RestoreLastUsed() {
    store::ReadResult lastUsed = store::ReadLastUsed(m_lastUsername, m_lastCharacter);
    if (lastUsed.Unreadable()) {
        messageBox().Show("ORVELIN cannot read the file of the account and character last used, " +
                              Quoted(store::kLastUsedFileName) + ": " + lastUsed.reason +
                              ".\n\nORVELIN starts with no account chosen and leaves the file as it is. "
                              "Check that it is a plain file you may read, or delete it; LOGIN ! writes it "
                              "anew.",
                          kCaption, platform::MessageIcon::Warning);
    }
    if (!lastUsed) {
        return;
    }
    // The exchange below writes every bound member to its box, so the members are first brought
    // level with the boxes; then only the account and character differ.
    UpdateData(true);
    m_username = m_lastUsername;
    m_character = m_lastCharacter;
    std::vector<std::string> characters;
    if (ReadCharacterListTelling(m_lastUsername, characters)) {
        for (const std::string& character : characters) {
            m_cbCharacter.AddString(character);
        }
        // Set only when the list was read: while it is empty, OnCharacterDelete does nothing.
        m_listedAccount = m_lastUsername;
    }
    UpdateData(false);
}

// Reads an account's characters and shows a warning if the file is unreadable. A missing file
// gives false without a message, so callers leave the character box as it is in both cases.
bool LoginDialog::ReadCharacterListTelling(const std::string& account, std::vector<std::string>& characters) {
    store::ReadResult read = store::ReadCharacterList(account, characters);
    if (read.Unreadable()) {
        messageBox().Show("ORVELIN cannot read the character list of the account " + Quoted(account) +
                              ", the file " + Quoted(account) + ": " + read.reason +
                              ".\n\nThe file is left as it is, and the characters listed stay as they "
                              "were. Check that it is a plain file you may read, then choose the account "
                              "again.",
                          kCaption, platform::MessageIcon::Warning);
    }
    return read.Found();
}

void LoginDialog::LoadSettings() {
    // The defaults go in before the read, so a file that fails while being read leaves them in place.
    m_settings = store::Settings{};
    store::Settings settings;
    std::vector<std::string> accounts;
    // Kept until the file has been read whole: one that could not be read still holds the accounts.
    m_keepSettingsFile = true;
    store::ReadResult read = store::ReadSettings(settings, accounts);
    if (read.Unreadable()) {
        messageBox().Show(
            "ORVELIN cannot read its settings file OV.ini: " + read.reason +
                ".\n\nThe file and the accounts in it are left as they are. ORVELIN starts with the default "
                "settings and no accounts, and writes nothing to OV.ini unless you press OK in SETTINGS, "
                "which "
                "replaces the file and the accounts in it.\n\nCheck that OV.ini is a plain file you may read "
                "(its permissions, its owner, its size and the number of accounts in it), then start ORVELIN "
                "again.",
            "ORVELIN", platform::MessageIcon::Warning);
        return;
    }
    m_keepSettingsFile = false;
    if (!read) {
        RunFirstTimeSetup();
        return;
    }
    m_settings = settings;
    for (const std::string& account : accounts) {
        m_cbUsername.AddString(account);
    }
    m_readAccounts = std::move(accounts);
}

// Asks for up to four accounts, saves them and shows what was saved. Boxes holding a, nothing, b
// and nothing give the accounts a and b; four empty boxes give one empty account.
void LoginDialog::RunFirstTimeSetup() {
    dialogs::SetupDialog setup(nullptr);
    setup.DoModal();
    // Account 1 is kept even when empty, so the list has an item to select; an empty box 2 to 4 is none.
    std::vector<std::string> accounts{setup.m_account1};
    for (const std::string* account : {&setup.m_account2, &setup.m_account3, &setup.m_account4}) {
        if (!account->empty()) {
            accounts.push_back(*account);
        }
    }
    // Another ORVELIN started on the folder at the same time may have saved its own setup meanwhile.
    store::SettingsSave save;
    save.keepFileNumbers = true;
    save.accounts = accounts;
    store::SettingsSaved saved = store::SaveSettings(save);
    m_cbUsername.ResetContent();
    m_cbUsername.AddString(setup.m_account1);
    m_username = setup.m_account1;
    m_cbUsername.SetCurSel(0);
    // This setup's account 1 comes first in what was saved.
    for (size_t i = 1; i < saved.accounts.size(); ++i) {
        m_cbUsername.AddString(saved.accounts[i]);
    }
    if (saved.write) {
        // Only after a successful write, since m_readAccounts stands for the content of the file.
        m_readAccounts = saved.accounts;
        return;
    }
    messageBox().Show("ORVELIN could not save its settings file OV.ini: " + saved.write.reason +
                          ".\n\nThe accounts you entered are in the list until ORVELIN ends, but nothing is "
                          "saved, so this setup comes back at the next start.\n\nCheck that you may write "
                          "in ORVELIN's folder (its owner and permissions, and free space), then press OK "
                          "in SETTINGS, which saves the settings and the list. Or start ORVELIN in a folder "
                          "of your own.",
                      kCaption, platform::MessageIcon::Warning);
}

void LoginDialog::OnSysCommand(uint32_t id, intptr_t param) {
    // The low four bits are masked off, as Windows keeps them for its own use in system commands:
    // 0x0053 counts as 0x0050 and makes a shortcut. A new command therefore needs an id that
    // differs above those bits. Whatever matches none goes to the base class.
    if ((id & 0xFFF0) == res::IDM_ABOUTBOX) {
        AboutDialog dlgAbout;
        dlgAbout.DoModal();
    } else if ((id & 0xFFF0) == kRememberPasswordsCommand) {
        OnRememberPasswords();
    } else if ((id & 0xFFF0) == kMakeShortcutCommand) {
        OnMakeShortcut();
    } else {
        framework::Dialog::OnSysCommand(id, param);
    }
}

// Draws by itself only while minimised, when the icon stands for the whole window.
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
    // For example, a client area 35 wide and an icon 32 wide give x = (35 - 32 + 1) / 2 = 2.
    IconOrigin origin = CentredIconOrigin(rect.width, rect.height, cxIcon, cyIcon);
    dc.DrawIcon(origin.x, origin.y, m_hIcon);
}

framework::IconHandle LoginDialog::OnQueryDragIcon() { return m_hIcon; }

// Follows a choice in the account list: shows that account's characters, the express caption for
// the first one, and the account's password from the keyring.
void LoginDialog::OnAccountCloseUp() {
    // Taken from the list item, as m_username still holds the text of the last exchange.
    m_lastUsername = m_cbUsername.GetLBText(m_cbUsername.GetCurSel());
    std::vector<std::string> characters;
    // The old characters are cleared only once the new ones have been read. After a failed read
    // the box still shows the former account's characters, and m_listedAccount still names that
    // account, so a deletion goes to the right file.
    if (ReadCharacterListTelling(m_lastUsername, characters)) {
        m_cbCharacter.ResetContent();
        for (const std::string& character : characters) {
            m_cbCharacter.AddString(character);
        }
        m_cbCharacter.SetCurSel(0);
        m_listedAccount = m_lastUsername;
    }
    m_work = m_cbCharacter.GetLBText(0);
    ShowExpressCaptionFor(m_work);
    FillPasswordFromKeyring(m_lastUsername);
}

// The caption tells whether the character chosen, however it was chosen, has a template that express
// login can use; the tooltip tells the rest.
void LoginDialog::ShowExpressCaptionFor(const std::string& character) {
    m_btnExpress.SetWindowText(ExpressCaption(store::TemplateExists(character)));
}

// Judged when it is shown, so it follows the settings and the character box as they stand then.
std::string LoginDialog::ExpressToolTipNow() {
    // Reads the box, not m_character, which changes only with an exchange.
    const std::string character = m_cbCharacter.GetWindowText();
    return ExpressToolTip(m_settings.expressMode != 0, character, store::ReadTemplateState(character));
}

// A character picked from the list, or typed as one of the list, letter case ignored as the list does.
void LoginDialog::OnCharacterChange() {
    std::string character = m_cbCharacter.GetWindowText();
    // A name still being typed matches no item and leaves the caption alone, so it does not
    // flicker at every key.
    if (IsListedNoCase(m_cbCharacter, character)) {
        ShowExpressCaptionFor(character);
    }
}

void LoginDialog::OnAdd() {
    UpdateData(true);
    // A name that cannot be the account's file is refused, with nothing written.
    if (std::string why = store::WhyNotAccountFileName(m_username); !why.empty()) {
        UpdateData(false);
        TellAccountNameRefused(why);
        return;
    }
    std::vector<std::string> characters;
    bool alreadyListed = store::ReadCharacterList(m_username, characters) &&
                         std::find(characters.begin(), characters.end(), m_character) != characters.end();
    bool newAccount = FindExact(m_cbUsername, m_username) == framework::CB_ERR;
    // OV.ini would not be read back with one more.
    if (newAccount && static_cast<size_t>(m_cbUsername.GetCount()) >= store::kMaxNames) {
        UpdateData(false);
        messageBox().Show(
            "ORVELIN cannot add the account " + Quoted(m_username) +
                ": the Username list already "
                "holds " +
                store::MaxNamesText() +
                " accounts, the most ORVELIN keeps.\n\nNothing was saved. Remove accounts you no "
                "longer use (open the list, move to one and press Shift+Delete), then press ADD "
                "again.",
            kCaption, platform::MessageIcon::Warning);
        return;
    }
    // The account joins the list and OV.ini only once its character is saved, or it would come back empty.
    if (!alreadyListed) {
        if (store::WriteResult appended = store::AppendCharacter(m_username, m_character); !appended) {
            UpdateData(false);
            messageBox().Show(
                "ORVELIN could not add the character " + Quoted(m_character) + " to the account " +
                    Quoted(m_username) + ": its character list, the file " + Quoted(m_username) +
                    ", could not be written: " + appended.reason + ".\n\nNothing was saved" +
                    (newAccount ? ", and the account is not added to the list." : ".") +
                    " Check that you may write that file and ORVELIN's folder (their owner and permissions, "
                    "and free space), then press ADD again.",
                kCaption, platform::MessageIcon::Warning);
            return;
        }
    }
    int accountItem = newAccount ? m_cbUsername.AddString(m_username) : framework::CB_ERR;
    UpdateData(false);
    // The exchange selects the first item the texts begin; the account and character added are meant.
    if (newAccount) {
        m_cbUsername.SetCurSel(accountItem);
    }
    if (int listed = FindExact(m_cbCharacter, m_character); alreadyListed && listed != framework::CB_ERR) {
        m_cbCharacter.SetCurSel(listed);
    }
    if (newAccount) {
        SaveAccounts("The account " + Quoted(m_username) + " is added to the list",
                     "Its character " + Quoted(m_character) + " is saved in the file " + Quoted(m_username) +
                         ", so adding the account again with ADD once OV.ini can be written brings it back.");
    }
    // Nothing on screen changes under the keyboard, so a screen reader is told what was done.
    m_btnAdd.Announce(
        alreadyListed
            ? "The character " + Quoted(m_character) + " was already saved for " + Quoted(m_username) + "."
            : "The character " + Quoted(m_character) + " is added to " + Quoted(m_username) + ".");
}

// Tells why ADD was refused. An empty box has a message of its own, as there is no name to quote.
void LoginDialog::TellAccountNameRefused(const std::string& why) {
    if (m_username.empty()) {
        messageBox().Show(
            "ADD needs an account: the Username box is empty.\n\nType the account's name into "
            "Username and the character's into Character, then press ADD.",
            kCaption, platform::MessageIcon::Warning);
        return;
    }
    messageBox().Show("ORVELIN cannot add the account " + Quoted(m_username) + ": " + why +
                          ".\n\nAn account's characters are kept in a file named as the account, in "
                          "ORVELIN's folder, so its name must be able to be such a file: without / or \\ "
                          "or control characters, not . or .., not OV.ini, OVlastused.hal or "
                          "OVremember.ini, and not ending in .def. Nothing was saved.",
                      kCaption, platform::MessageIcon::Warning);
}

// Takes an account out of the list and saves the list; the account's own file is not touched. The
// box changes before the save, because ListSave collects the accounts from the box.
void LoginDialog::OnAccountDelete(int index) {
    std::string account = m_cbUsername.GetLBText(index);
    std::vector<std::string> characters;
    std::string question = account.empty() ? "Remove the empty account name from the list?"
                                           : "Remove the account " + Quoted(account) + " from the list?";
    // Promises that the characters come back only when there is a file that can be read now.
    if (store::ReadCharacterList(account, characters)) {
        question += "\n\nIts characters stay in the file " + Quoted(account) +
                    ", so adding the account again with ADD brings them back.";
    }
    if (!messageBox().Ask(question, kCaption)) {
        return;
    }
    m_cbUsername.DeleteString(index);
    SaveAccounts("The account " + Quoted(account) + " is taken out of the list");
}

// Takes a character out of the account's file and then out of the box. The order is the reverse of
// OnAccountDelete: the file is changed directly, not from the box, so a failed write leaves both
// as they were.
void LoginDialog::OnCharacterDelete(int index) {
    std::string character = m_cbCharacter.GetLBText(index);
    // The list only ever holds the characters of an account whose file was read.
    if (m_listedAccount.empty()) {
        return;
    }
    // Names m_listedAccount, whose characters are shown, and not the text of the account box,
    // which may have been changed since.
    std::string question =
        "Remove the character " + Quoted(character) + " from the account " + Quoted(m_listedAccount) + "?";
    if (store::TemplateExists(character)) {
        question += "\n\nIts prefs template " + Quoted(store::TemplateName(character)) +
                    " is kept, so adding the character again with ADD brings it back.";
    }
    if (!messageBox().Ask(question, kCaption)) {
        return;
    }
    store::WriteResult removed = store::RemoveCharacter(m_listedAccount, character);
    if (!removed) {
        messageBox().Show("ORVELIN could not take the character " + Quoted(character) +
                              " out of the character list of the account " + Quoted(m_listedAccount) +
                              ", the file " + Quoted(m_listedAccount) + ": " + removed.reason +
                              ".\n\nThe character stays. Check that you may write that file and its folder, "
                              "then try again.",
                          kCaption, platform::MessageIcon::Warning);
        return;
    }
    // Goes backwards because a deletion moves the later items down. With a, b, b, going forwards
    // would delete item 1, move the second b into its place and step past it. All equal items go,
    // not only the one clicked.
    for (int i = m_cbCharacter.GetCount() - 1; i >= 0; --i) {
        if (m_cbCharacter.GetLBText(i) == character) {
            m_cbCharacter.DeleteString(i);
        }
    }
}

// The accounts in the order of the box, with empty and repeated names kept.
std::vector<std::string> LoginDialog::ListedAccounts() const {
    std::vector<std::string> accounts;
    for (int i = 0; i < m_cbUsername.GetCount(); ++i) {
        accounts.push_back(m_cbUsername.GetLBText(i));
    }
    return accounts;
}

// Saves the account list after a change to it. change is the start of a sentence without a full
// stop, since " until ORVELIN ends" is put after it; kept is a whole sentence, or empty, and is
// shown only when the write fails.
void LoginDialog::SaveAccounts(const std::string& change, const std::string& kept) {
    // A settings file that could not be read still holds the player's accounts: it is not written over.
    if (m_keepSettingsFile) {
        messageBox().Show(
            change +
                " until ORVELIN ends, but OV.ini does not change: ORVELIN could not read that "
                "file when it started, so it leaves it as it is.\n\nTo keep the list as it is "
                "now, press OK in SETTINGS, which replaces OV.ini and the accounts in it. Or make "
                "OV.ini readable, start ORVELIN again and do this once more.",
            kCaption, platform::MessageIcon::Warning);
        return;
    }
    store::SettingsSave save = ListSave();
    // OnSettings does not set this: there the settings themselves are being saved, here only the
    // list has changed.
    save.keepFileNumbers = true;
    store::SettingsSaved saved = store::SaveSettings(save);
    if (saved.write) {
        // The base for the next save. After a failed write it stays as it was, so the change still
        // counts as unsaved and closing SETTINGS tries again.
        m_readAccounts = saved.accounts;
        return;
    }
    messageBox().Show("ORVELIN could not write its settings file OV.ini: " + saved.write.reason + ".\n\n" +
                          change + " until ORVELIN ends, but not at the next start." +
                          (kept.empty() ? "" : " " + kept) +
                          "\n\nCheck that you may write OV.ini and its folder, then open SETTINGS and close "
                          "it, which saves the list.",
                      kCaption, platform::MessageIcon::Warning);
}

store::SettingsSave LoginDialog::ListSave() {
    store::SettingsSave save;
    save.settings = m_settings;
    save.readAccounts = m_readAccounts;
    save.accounts = ListedAccounts();
    save.arrange = [this](const std::vector<std::string>& merged) {
        // The list already holds this dialog's own changes; what differs is another ORVELIN's. Counted, so
        // that a long list costs a lookup per name rather than a search.
        std::map<std::string_view, int> left;
        for (const std::string& account : merged) {
            ++left[account];
        }
        for (int i = m_cbUsername.GetCount() - 1; i >= 0; --i) {
            auto found = left.find(m_cbUsername.GetLBText(i));
            if (found == left.end() || found->second == 0) {
                m_cbUsername.DeleteString(i);
            } else {
                --found->second;
            }
        }
        for (const std::string& account : merged) {
            if (int& count = left[account]; count > 0) {
                --count;
                m_cbUsername.AddString(account);
            }
        }
        return ListedAccounts();
    };
    return save;
}

// Shows the settings and then saves them together with the account list. A Cancel saves as well,
// which gives a list that could not be written earlier another chance.
void LoginDialog::OnSettings() {
    dialogs::SettingsDialog settings(nullptr);
    settings.m_settings = m_settings;
    int result = settings.DoModal();
    // Taken back whichever way it closed: a failed OK may have changed some of them.
    m_settings = settings.m_settings;
    // A settings file that could not be read is replaced only by an OK, the player's own choice.
    if (m_keepSettingsFile && result != framework::IDOK) {
        return;
    }
    store::SettingsSave save = ListSave();
    // Can be true only after an OK, since the test above has returned for every other result.
    save.replaceUnreadable = m_keepSettingsFile;
    store::SettingsSaved saved = store::SaveSettings(save);
    if (saved.write) {
        // The file now holds what this dialog knows, so SaveAccounts may write to it again.
        m_keepSettingsFile = false;
        m_readAccounts = saved.accounts;
        return;
    }
    // A Cancel rewrites the file only to tidy it: the player asked to save nothing, so nothing they chose
    // is lost when that fails.
    if (result != framework::IDOK) {
        return;
    }
    messageBox().Show(
        "ORVELIN could not save the settings in its settings file OV.ini: " + saved.write.reason +
            ".\n\nThe settings you chose apply until ORVELIN ends, but the next start has "
            "the ones saved before.\n\nCheck that you may write OV.ini and ORVELIN's folder "
            "(their owner and permissions, and free space), then press OK in SETTINGS again.",
        kCaption, platform::MessageIcon::Warning);
}

}  // namespace app

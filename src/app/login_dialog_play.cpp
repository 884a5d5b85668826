// One-click play: passwords kept in the desktop keyring, and a login asked for on the command line.

#include "app/desktop_shortcut.h"
#include "app/express_captions.h"
#include "app/login_dialog.h"
#include "app/remembered_passwords.h"
#include "framework/data_exchange.h"
#include "res/resource.h"
#include "store/store.h"
#include "text/ascii_case.h"
#include "text/windows_1252.h"

namespace app {
namespace {

constexpr const char* kCaption = "ORVELIN";

// The item a player would pick for name: the same bytes first, else the same name in other letter case
// (as the lists sort and match), else the one that shows as the same text, as a shortcut names a name
// of the old code page in UTF-8; CB_ERR when the list has none.
int FindListed(const framework::ComboBox& combo, const std::string& name) {
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (combo.GetLBText(i) == name) {
            return i;
        }
    }
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (text::EqualsNoCase(combo.GetLBText(i), name)) {
            return i;
        }
    }
    const std::string shown = text::Utf8Text(name);
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (text::EqualsNoCase(text::Utf8Text(combo.GetLBText(i)), shown)) {
            return i;
        }
    }
    return framework::CB_ERR;
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

}  // namespace

void LoginDialog::AddRememberPasswordsToMenu() {
    m_rememberPasswords = ReadRememberPasswords();
    if (framework::SystemMenu* menu = GetSystemMenu(false)) {
        menu->AppendCheckItem(kRememberPasswordsCommand, kRememberPasswordsText, m_rememberPasswords);
        menu->AppendString(kMakeShortcutCommand, kMakeShortcutText);
    }
}

void LoginDialog::OnMakeShortcut() {
    UpdateData(true);
    const int account = FindListed(m_cbUsername, m_username);
    const std::string accountName =
        account == framework::CB_ERR ? std::string() : m_cbUsername.GetLBText(account);
    const int character = !accountName.empty() && m_listedAccount == accountName
                              ? FindListed(m_cbCharacter, m_character)
                              : framework::CB_ERR;
    if (character == framework::CB_ERR) {
        messageBox().Show(
            "Choose an account of the Username list and one of its characters first: the "
            "shortcut opens ORVELIN on them.",
            kCaption, platform::MessageIcon::Information);
        return;
    }
    ShortcutRequest request{m_services.shortcuts.ProgramPath(), m_services.launcher.CurrentDirectory(),
                            accountName, m_cbCharacter.GetLBText(character)};
    std::string cannot;
    // Desktop entries are UTF-8: the names go in as their text, which --play finds them by, but a path
    // must name its file byte for byte.
    if (!text::IsUtf8(request.program) || !text::IsUtf8(request.folder)) {
        cannot = "the path of ORVELIN or of its folder is not UTF-8 text, which a desktop shortcut must hold";
    } else if (request.program.empty()) {
        // A shortcut to a program file that is gone could never start.
        cannot =
            "the program file ORVELIN was started from is gone (removed, or replaced by an upgrade, since it "
            "started) and there is no orvelin on PATH. Start ORVELIN again, then make the shortcut";
    } else if (request.folder.empty()) {
        cannot = "the system does not tell where ORVELIN's folder is";
    }
    std::string file;
    if (cannot.empty()) {
        const platform::ShortcutResult folder = m_services.shortcuts.Folder();
        file = folder.path.empty() ? std::string()
                                   : folder.path + "/" + ShortcutFileName(request.account, request.character);
        cannot = folder.Ok() ? WriteShortcut(file, ShortcutEntry(request)) : folder.reason;
    }
    const std::string what =
        "the shortcut for " + Quoted(request.character) + " of " + Quoted(request.account);
    if (!cannot.empty()) {
        messageBox().Show("ORVELIN could not make " + what + ": " + cannot + "." +
                              (file.empty() ? std::string()
                                            : "\n\nThe file was to be\n" + file +
                                                  "\n\nCheck that you may write its folder, then try again."),
                          kCaption, platform::MessageIcon::Warning);
        return;
    }
    messageBox().Show("ORVELIN made " + what + ":\n" + file + "\n\nIt is \"" + ShortcutName(request) +
                          "\" among the games of your desktop's menu (some desktops show it after the next "
                          "login). It starts the game at once when express login can (Enable Express Mode "
                          "in SETTINGS, a prefs template, and the password remembered), and otherwise opens "
                          "ORVELIN on that account and character, ready for the password.",
                      kCaption, platform::MessageIcon::Information);
}

void LoginDialog::OnRememberPasswords() {
    const bool on = !m_rememberPasswords;
    if (!on && !messageBox().Ask("Stop remembering passwords?\n\nORVELIN then forgets every password it "
                                 "keeps in the desktop keyring, of every account, and you type the "
                                 "password again at each login.",
                                 kCaption)) {
        return;
    }
    // The two directions treat a failed write differently. Turning on stops below with the option
    // unchanged; turning off goes on, so that ForgetAll is still called, and the file's trouble is
    // told last.
    std::string unwritten = WriteRememberPasswords(on);
    if (on && !unwritten.empty()) {
        messageBox().Show("ORVELIN could not turn on \"Remember passwords\": it could not write the file " +
                              std::string(kRememberFileName) + ": " + unwritten +
                              ".\n\nCheck that you may write that file and its folder, then try again.",
                          kCaption, platform::MessageIcon::Warning);
        return;
    }
    m_rememberPasswords = on;
    if (framework::SystemMenu* menu = GetSystemMenu(false)) {
        menu->CheckItem(kRememberPasswordsCommand, on);
    }
    if (on) {
        // A keyring that cannot be used is told now rather than after the next login.
        m_keyringTold = false;
        UpdateData(true);
        m_passwordAccount = m_lastUsername;
        if (platform::KeyringResult probe = m_services.keyring.Lookup(m_username);
            probe.Unavailable() || probe.status == platform::KeyringResult::Status::Failed) {
            TellKeyringUnavailable(probe);
        }
        return;
    }
    m_passwordFilled.reset();
    // KeyringInUse is not asked here: it is already false with the option off, and a keyring that
    // failed earlier in the run may still hold passwords to remove.
    platform::KeyringResult forgotten = m_services.keyring.ForgetAll();
    if (!forgotten.Ok()) {
        messageBox().Show(KeyringNotForgottenText(forgotten), kCaption, platform::MessageIcon::Warning);
    }
    if (!unwritten.empty()) {
        messageBox().Show(
            "ORVELIN could not write the file " + std::string(kRememberFileName) + ": " + unwritten +
                ".\n\n\"Remember passwords\" is off until ORVELIN ends, but on again at the next "
                "start. Check that you may write that file and its folder, then turn it off "
                "once more.",
            kCaption, platform::MessageIcon::Warning);
    }
}

// With the option on, the box holds only the chosen account's password: another account's, whether the
// keyring filled it or the player typed it, goes when this one is chosen. Chosen again, the account keeps
// what the player typed.
void LoginDialog::FillPasswordFromKeyring(const std::string& account) {
    // Tests the option rather than KeyringInUse: once the keyring has failed, choosing another
    // account must still clear the previous account's password from the box.
    if (!m_rememberPasswords) {
        return;
    }
    // Compared before m_passwordAccount is overwritten; afterwards the two would be equal and a
    // change of account would go unseen.
    const bool anotherAccount = account != m_passwordAccount;
    m_passwordAccount = account;
    // Text that differs from the last keyring value counts as typed. With "abc" filled, "abc" in
    // the box is not typed and "abcd" is. When nothing was filled the optional is empty and
    // differs from any text, so whatever is in the box counts as typed.
    const bool typedByHand = !PasswordBoxText().empty() && PasswordBoxText() != m_passwordFilled;
    std::optional<std::string> stored;
    if (KeyringInUse()) {
        platform::KeyringResult found = m_services.keyring.Lookup(account);
        if (found.Ok()) {
            stored = found.password;
        } else if (found.status != platform::KeyringResult::Status::NotFound) {
            TellKeyringUnavailable(found);
        }
    }
    // For another account the box is overwritten whatever it holds, with an empty string when the
    // keyring gave nothing. For the same account it is refreshed unless the player typed in it.
    if (anotherAccount || !typedByHand) {
        SetPasswordBox(stored.value_or(std::string()));
    }
    // Recorded even when the typed text was kept: with "new" typed over a stored "old", the box
    // keeps "new" and this becomes "old", so "new" still counts as typed next time.
    // RunCommandLinePlay also takes its password from here.
    m_passwordFilled = stored;
}

// OnOK and OnExpressLogin call this once the game is reported started, so a password that did not
// get that far is not stored. An empty account or password is skipped silently.
void LoginDialog::RememberPassword(const std::string& account, const std::string& password) {
    if (!KeyringInUse() || account.empty() || password.empty()) {
        return;
    }
    platform::KeyringResult stored = m_services.keyring.Store(account, password);
    if (!stored.Ok()) {
        TellKeyringUnavailable(stored);
    }
}

// Setting m_keyringTold does two things: the warning is not repeated, and KeyringInUse turns
// false, which stops the lookups of FillPasswordFromKeyring and the stores of RememberPassword.
// Turning the option on again in OnRememberPasswords clears it.
void LoginDialog::TellKeyringUnavailable(const platform::KeyringResult& result) {
    if (m_keyringTold) {
        return;
    }
    m_keyringTold = true;
    messageBox().Show(KeyringUnavailableText(result), kCaption, platform::MessageIcon::Warning);
}

// The password box alone goes through the exchange: the combo boxes keep their selection as it is.
std::string LoginDialog::PasswordBoxText() {
    std::string text;
    framework::DataExchange dx(*this, true);
    dx.Text(res::IDC_PASSWORD, text);
    return text;
}

void LoginDialog::SetPasswordBox(std::string password) {
    framework::DataExchange dx(*this, false);
    dx.Text(res::IDC_PASSWORD, password);
}

// As a player would: pick the account in its list (its characters load), pick the character, have the
// password, press the button.
void LoginDialog::RunCommandLinePlay() {
    const PlayRequest play = *m_play;
    m_play.reset();
    int account = FindListed(m_cbUsername, play.account);
    if (account == framework::CB_ERR) {
        return RefuseCommandLine("there is no account " + Quoted(play.account) +
                                 " in the Username list; add it in the dialog first");
    }
    m_cbUsername.SetCurSel(account);
    OnAccountCloseUp();
    const std::string accountName = m_cbUsername.GetLBText(account);
    int character =
        m_listedAccount == accountName ? FindListed(m_cbCharacter, play.character) : framework::CB_ERR;
    if (character == framework::CB_ERR) {
        return RefuseCommandLine("the account " + Quoted(accountName) + " has no character " +
                                 Quoted(play.character) + " in its list; add it in the dialog first");
    }
    m_cbCharacter.SetCurSel(character);
    OnCharacterChange();
    const std::string characterName = m_cbCharacter.GetLBText(character);
    const std::string obstacle =
        ExpressObstacle(m_settings.expressMode != 0, characterName, store::ReadTemplateState(characterName));
    if (play.kind == PlayRequest::Kind::Express && !obstacle.empty()) {
        return RefuseCommandLine("express login cannot start the game for " + Quoted(characterName) +
                                 " now. " + obstacle);
    }

    // Picking the account filled the box from the keyring, when the keyring has its password.
    std::optional<std::string> password = play.passwordFromStdin ? play.password : m_passwordFilled;
    if (play.kind == PlayRequest::Kind::Play && (!password || !obstacle.empty())) {
        // The player takes it from here, the tooltip of the express button saying what it lacks.
        if (password) {
            SetPasswordBox(*password);
        }
        FocusPasswordBox();
        return;
    }
    if (!password) {
        if (play.passwordFromStdin) {
            return RefuseCommandLine("no password on standard input");
        }
        return RefuseCommandLine(
            "no password for the account " + Quoted(accountName) +
            (m_rememberPasswords ? std::string(" in the desktop keyring")
                                 : std::string(": \"Remember passwords\" is off")) +
            "; log in once with LOGIN ! with \"Remember passwords\" on in the dialog's system menu (the "
            "password is kept once the account site accepts it), or give the password with "
            "--password-stdin");
    }
    SetPasswordBox(*password);
    if (play.kind == PlayRequest::Kind::Login) {
        OnOK();
    } else {
        OnExpressLogin();
    }
}

// The dialog keeps no member for the password box, so a local Edit is bound to the control by its
// id just to take the focus.
void LoginDialog::FocusPasswordBox() {
    framework::Edit box;
    framework::DataExchange dx(*this, false);
    dx.Control(res::IDC_PASSWORD, box);
    box.SetFocus();
}

// Shows no box: the reason is left in m_commandLineError and the status in m_exitStatus, both set
// before the dialog is told to end.
void LoginDialog::RefuseCommandLine(const std::string& why) {
    m_commandLineError = why;
    m_exitStatus = kRefusedStatus;
    EndDialog(framework::IDCANCEL);
}

}  // namespace app

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "game/game_process.h"
#include "platform/services.h"
#include "store/settings.h"

namespace browser {
class BrowserAutomation;
}
namespace store {
struct SettingsSave;
}  // namespace store

namespace app {

// The main dialog: the account, password and character, the five settings, and the commands.
class LoginDialog : public framework::Dialog {
public:
    LoginDialog(framework::Dialog* parent, platform::Services& services);
    ~LoginDialog() override;

    void DoDataExchange(framework::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSysCommand(uint32_t id, intptr_t param) override;
    void OnPaint() override;
    framework::IconHandle OnQueryDragIcon() override;
    // Whether a game client runs that did not yet when the start button was pressed.
    virtual bool IsGameRunning();
    virtual void CaptureCharacterPrefs();

    void OnAdd();
    void OnAccountCloseUp();
    void OnCharacterChange();
    void OnAccountDelete(int index);
    void OnCharacterDelete(int index);
    void OnSettings();
    void OnExpressLogin();
    // The system menu's "Remember passwords": on, or off after the player agrees to forget them all.
    void OnRememberPasswords();
    // The system menu's "Make a desktop shortcut...": one for the account and character chosen.
    void OnMakeShortcut();

    // A login asked for on the command line; it runs from the event loop once the dialog is up.
    void SetCommandLinePlay(const PlayRequest& play) { m_play = play; }

    framework::Button m_btnExpress;
    framework::Button m_btnAdd;
    framework::ComboBox m_cbCharacter;
    framework::ComboBox m_cbUsername;
    std::string m_password;
    std::string m_username;
    std::string m_character;
    std::string m_lastCharacter;
    std::string m_lastUsername;
    std::string m_lastPassword;
    std::string m_work;
    // Set by OnInitDialog before any command can run.
    store::Settings m_settings;
    framework::IconHandle m_hIcon;
    // The program's exit status once the dialog has ended: 0 done, 1 gave up, 2 cancelled.
    int m_exitStatus = 0;
    // Why the command line's login was refused, the dialog then ending with the cancel result.
    std::string m_commandLineError;
    // "Remember passwords", from its own file: passwords go to and come from the desktop keyring.
    bool m_rememberPasswords = false;

protected:
    platform::Services& m_services;
    // The web login's browser object; letting it go never closes the window it opened.
    std::unique_ptr<browser::BrowserAutomation> m_loginBrowser;

private:
    void AddAboutToSystemMenu();
    void RestoreLastUsed();
    // ReadCharacterList, telling the player of a list that is there but cannot be read.
    bool ReadCharacterListTelling(const std::string& account, std::vector<std::string>& characters);
    void LoadSettings();
    void RunFirstTimeSetup();
    void ShowExpressCaptionFor(const std::string& character);
    std::string ExpressToolTipNow();
    std::vector<std::string> ListedAccounts() const;
    // Saves the username list's changes in the settings file, merged with what another ORVELIN may have
    // saved there; change says what happened to the list, for the player, should the file be left alone
    // or fail, and kept what stays saved all the same.
    void SaveAccounts(const std::string& change, const std::string& kept = {});
    // A save of the settings and the username list, which takes in the accounts another ORVELIN added or
    // removed meanwhile; OV.ini is written in the list's sorted order.
    store::SettingsSave ListSave();
    void TellAccountNameRefused(const std::string& why);

    int NoteGamesBeforeStart();
    // With a game client running from the installation express login writes to, whether the player
    // wants it to go on; true when none runs.
    bool GoOnWhileGameRuns(const std::vector<platform::RunningProcess>& games);

    void AddRememberPasswordsToMenu();
    // The keyring is used while the option is on and it has not failed this run.
    bool KeyringInUse() const { return m_rememberPasswords && !m_keyringTold; }
    void FillPasswordFromKeyring(const std::string& account);
    void RememberPassword(const std::string& account, const std::string& password);
    void TellKeyringUnavailable(const platform::KeyringResult& result);
    std::string PasswordBoxText();
    void SetPasswordBox(std::string password);
    void FocusPasswordBox();
    void RunCommandLinePlay();
    void RefuseCommandLine(const std::string& why);

    // Set while the settings file is there but has not been read: SETTINGS then writes only on OK.
    bool m_keepSettingsFile = false;
    // The account list as OV.ini held it when this dialog last read or wrote it, against which another
    // ORVELIN's changes to the file are told from this one's.
    std::vector<std::string> m_readAccounts;
    // The game clients that ran when the web login pressed the start button, none of which is its game.
    game::GamesBefore m_gamesBefore;
    // What the player is told of a prefs capture that wrote nothing; empty when it wrote its template.
    std::string m_captureFailure;
    // The account whose character list file the character list was last filled from; empty when none.
    std::string m_listedAccount;
    std::optional<PlayRequest> m_play;
    // Set once the keyring has been said to fail; it is left alone for the rest of the run.
    bool m_keyringTold = false;
    // What the keyring gave for the account last chosen, and that account: the password box holds
    // nothing of another account's.
    std::optional<std::string> m_passwordFilled;
    std::string m_passwordAccount;
};

}  // namespace app

// The game client's side of the main dialog: detection, the prefs capture and express login.

#include "app/express_captions.h"
#include "app/login_dialog.h"
#include "game/express_login.h"
#include "game/game_process.h"
#include "game/prefs_capture.h"
#include "store/store.h"

namespace app {

bool LoginDialog::IsGameRunning() {
    return game::IsGameRunning(m_services.processes, m_settings.closeBrowser, m_gamesBefore);
}

// Nothing waits for the game with close browser off, so nothing needs to be told from it then.
int LoginDialog::NoteGamesBeforeStart() {
    m_gamesBefore =
        m_settings.closeBrowser != 0 ? game::GamesBefore::Now(m_services.processes) : game::GamesBefore();
    return static_cast<int>(m_gamesBefore.Count());
}

void LoginDialog::CaptureCharacterPrefs() {
    game::CaptureResult captured =
        game::CaptureCharacterPrefs(m_services.drives, m_character, m_lastUsername, m_settings.discoveryMode);
    m_captureFailure = captured.Written() ? std::string()
                                          : game::CaptureFailureText(captured, m_character,
                                                                     store::TemplateExists(m_character));
}

void LoginDialog::OnExpressLogin() {
    UpdateData(true);
    m_work = m_character;
    UpdateData(false);
    // A press that cannot start the game says why at once: below the button, or in a box for a template
    // that is there but cannot be used.
    if (m_settings.expressMode == 0) {
        m_btnExpress.SetWindowText(ExpressRefusalCaption(false));
        m_btnExpress.ShowToolTip();
        return;
    }
    const store::ReadResult prefsTemplate = store::ReadTemplateState(m_work);
    if (!prefsTemplate.Found()) {
        m_btnExpress.SetWindowText(ExpressRefusalCaption(true));
        if (prefsTemplate.Unreadable()) {
            messageBox().Show(game::TemplateUnreadableText(store::TemplateName(m_work), prefsTemplate.reason),
                              kExpressLogin, platform::MessageIcon::Error);
        } else {
            m_btnExpress.ShowToolTip();
        }
        return;
    }
    m_btnExpress.SetWindowText(kExpressLogin);

    game::RunningGameCheck check;
    check.processes = &m_services.processes;
    check.goOn = [this](const std::vector<platform::RunningProcess>& games) {
        return GoOnWhileGameRuns(games);
    };
    game::ExpressLaunchResult launch =
        game::LaunchExpress(m_services.drives, m_services.launcher, m_work, m_password, check);
    if (launch.outcome == game::ExpressLaunchResult::Outcome::Declined) {
        return;
    }
    if (!launch.Started()) {
        messageBox().Show(game::ExpressFailureText(launch), kExpressLogin, platform::MessageIcon::Error);
        return;
    }
    // Nothing goes to the keyring: the game starts whatever the password, and only the account site's
    // acceptance proves one.
    framework::Dialog::OnOK();
}

bool LoginDialog::GoOnWhileGameRuns(const std::vector<platform::RunningProcess>& games) {
    return messageBox().Ask(game::GameRunsQuestion(games), kExpressLogin);
}

}  // namespace app

// "LOGIN !": the web login run, from the dialog's side.

#include <algorithm>

#include "app/login_dialog.h"
#include "browser/browser_automation.h"
#include "framework/busy_run.h"
#include "login/run_report.h"
#include "login/web_login.h"
#include "orvelin_config.h"
#include "store/store.h"

namespace app {

namespace {

// Shows the run's progress in the caption and turns the user's cancel into the end of the run.
class LoginRunFeedback : public login::RunObserver {
public:
    LoginRunFeedback(framework::Dialog& dialog, platform::Clock& clock)
        : m_clock(clock), m_busy(dialog, [this] {
              m_cancelled = true;
              m_clock.SetInterrupted(true);
          }) {}
    ~LoginRunFeedback() override { m_clock.SetInterrupted(false); }

    void Attempt(login::Stage stage, int32_t attempt, int32_t attempts, const std::string& notice) override {
        m_busy.SetCaption(std::string("ORVELIN - ") + login::StageDescription(stage) + ", attempt " +
                          std::to_string(attempt) + " of " + std::to_string(attempts) +
                          (notice.empty() ? "" : " - " + notice));
    }
    void Waiting(const std::string& what) override { m_busy.SetCaption("ORVELIN - " + what); }
    bool CancelRequested() override { return m_cancelled; }

private:
    platform::Clock& m_clock;
    framework::BusyRun m_busy;
    bool m_cancelled = false;
};

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = std::min(list.find(',', start), list.size());
        std::string item = list.substr(start, end - start);
        item.erase(0, std::min(item.find_first_not_of(' '), item.size()));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty()) {
            items.push_back(item);
        }
        start = end + 1;
    }
    return items;
}

}  // namespace

LoginDialog::~LoginDialog() = default;

void LoginDialog::OnOK() {
    UpdateData(true);
    // The site's character page offers nothing to click for no name: say so before a browser starts.
    if (m_character.empty()) {
        messageBox().Show(
            "LOGIN ! needs a character: the Character box is empty.\n\n"
            "Choose one of the account's characters in Character. If the account has none in the list "
            "yet, type the character's name into Character as the site shows it and press ADD, then "
            "press LOGIN ! again.",
            "ORVELIN", platform::MessageIcon::Warning);
        m_cbCharacter.SetFocus();
        return;
    }
    m_loginBrowser = std::make_unique<browser::BrowserAutomation>(m_services, "dummy string");
    m_lastPassword = m_password;
    m_lastUsername = m_username;
    m_lastCharacter = m_character;
    UpdateData(false);
    // The login goes on whatever becomes of it: the file only chooses the account at the next start.
    store::WriteResult lastUsed = store::WriteLastUsed(m_lastUsername, m_lastCharacter);
    m_captureFailure.clear();
    m_gamesBefore = {};

    login::WebLoginRequest request;
    request.siteAddress = ORVELIN_SITE_ADDRESS;
    request.username = m_lastUsername;
    request.password = m_lastPassword;
    request.character = m_lastCharacter;
    request.timingDelay = m_settings.timingDelay;
    request.retries = m_settings.retries;
    request.closeBrowser = m_settings.closeBrowser;
    request.extraCredentialOrigins = SplitList(ORVELIN_EXTRA_SITE_ORIGINS);
    request.noteGamesBeforeStart = [this] { return NoteGamesBeforeStart(); };
    request.isGameRunning = [this] { return IsGameRunning(); };
    request.captureCharacterPrefs = [this] { CaptureCharacterPrefs(); };
    login::RunOutcome outcome;
    {
        LoginRunFeedback feedback(*this, m_services.clock);
        outcome = login::RunWebLogin(*m_loginBrowser, m_services.clock, request, &feedback);
    }
    // Only the site's acceptance proves a password: whatever failed after it, the password was right.
    if (outcome.signInAccepted) {
        RememberPassword(m_lastUsername, m_lastPassword);
    }
    // Told once the run's hold on the dialog is gone, so the box takes the keyboard as usual.
    std::string failure = login::RunFailureText(outcome, request);
    // A template that could not be saved leaves the login unfinished: express login needs it.
    bool captureFailed = !m_captureFailure.empty();
    if (captureFailed) {
        failure = m_captureFailure;
    }
    // Only a note where there is a box anyway: a box of its own would stand over the game just started,
    // and the next start merely shows another account, which the player sees and changes at once.
    if (!failure.empty() && !lastUsed) {
        failure +=
            "\n\nNor could ORVELIN save this account and character as the last used, in "
            "OVlastused.hal: " +
            lastUsed.reason + ".";
    }
    if (!failure.empty()) {
        bool noBrowser = outcome.end == login::RunOutcome::End::BrowserNotStarted;
        messageBox().Show(failure, "ORVELIN",
                          noBrowser ? platform::MessageIcon::Error : platform::MessageIcon::Warning);
    }
    m_exitStatus = captureFailed ? login::kExitGaveUp : login::ExitStatusOf(outcome);
    framework::Dialog::OnOK();
}

}  // namespace app

// Longer than our other files: the web login is one sequence of steps with their pauses, retries and
// polls, and reads best as one list (Run::Execute) with its helpers beside it.

#include "login/web_login.h"

#include <algorithm>

#include "browser/browser_automation.h"
#include "login/credential_origins.h"
#include "login/login_refusal.h"
#include "login/run_report.h"
#include "platform/clock.h"

namespace login {

namespace {

constexpr int64_t kAfterNavigateMs = 1000;
constexpr int64_t kAfterSubmitMs = 4000;
constexpr uint32_t kFailedAttemptPauseMs = 500;
constexpr uint32_t kGamePollPauseMs = 1500;
// The longest a readiness check waits for the page to be complete, and how often it looks meanwhile.
constexpr uint32_t kReadinessPauseMs = 250;
constexpr uint32_t kReadinessLookMs = 10;
// A start button returns before the site has answered what it sent, so the first poll comes too early,
// and a slow site starts the game at any time within a pause. Each pause between polls is made of looks,
// so a game that starts is seen within one look: 10 ms apart in the first 300 ms after the start button,
// when a quick site starts it, then 100 ms apart. A pause with no game in it lasts its full length.
constexpr uint32_t kFirstLooksMs = 300;
constexpr uint32_t kFirstLookMs = 10;
constexpr uint32_t kLaterLookMs = 100;

class Run {
public:
    Run(browser::BrowserAutomation& browser, platform::Clock& clock, const WebLoginRequest& request,
        RunObserver* observer)
        : m_browser(browser),
          m_clock(clock),
          m_request(request),
          m_observer(observer),
          m_origins(request.siteAddress, request.extraCredentialOrigins),
          m_refusal(m_origins) {}

    RunOutcome Execute() {
        if (!m_browser.OpenBrowser()) {
            // A start the player cancelled failed for that alone.
            if (Cancelled()) {
                return Ended(RunOutcome::End::Cancelled);
            }
            // Without a browser every attempt would fail: say why at once instead.
            m_outcome.end = RunOutcome::End::BrowserNotStarted;
            m_outcome.browserError = m_browser.OpenError();
            return m_outcome;
        }
        m_browser.Navigate(m_request.siteAddress.c_str(), 0, nullptr, nullptr, nullptr, 0);
        CheckReadiness(0);
        const int64_t afterNavigate = int64_t{m_request.timingDelay} + kAfterNavigateMs;
        Waiting(afterNavigate, "waiting %s for the account site's page, as the settings ask");
        Pause(afterNavigate);
        if (Cancelled()) {
            return Ended(RunOutcome::End::Cancelled);
        }

        // A click that sends the page to another document waits for it only as long as the wait that
        // comes next would: the readiness check's pause, or the pause after the submit stage, which then
        // counts from the click. A slow site so costs no more than the pauses alone, and a quick one finds
        // its page complete at the readiness check.
        m_browser.SetClickFollowLimit(kReadinessPauseMs);
        if (!RunStage(Stage::Credentials, [&] { return FillCredential("user", m_request.username); })) {
            return m_outcome;
        }
        FillCredential("pass", m_request.password);
        m_refusal.NoteSignInPage(m_browser);
        CheckReadiness(TimeOf([&] { return SetInputByName("submit", ""); }));
        // A submit input named "submit" has sent the sign-in already.
        if (SiteRefused(Stage::Submit)) {
            return m_outcome;
        }

        const int64_t afterSubmit =
            std::clamp<int64_t>(int64_t{m_request.timingDelay} + kAfterSubmitMs, 0, UINT32_MAX);
        m_browser.SetClickFollowLimit(static_cast<uint32_t>(afterSubmit));
        uint32_t submitTook = 0;
        if (!RunStage(Stage::Submit, [&] { return Timed(submitTook, [&] { return ClickFirstSubmit(); }); })) {
            return m_outcome;
        }
        CheckReadiness(submitTook);
        if (SiteRefused(Stage::Character)) {
            return m_outcome;
        }
        Waiting(afterSubmit - submitTook,
                "signed in; waiting %s for the characters page, as the settings ask");
        Pause(afterSubmit - submitTook);
        if (Cancelled()) {
            return Ended(RunOutcome::End::Cancelled);
        }

        m_browser.SetClickFollowLimit(kReadinessPauseMs);
        uint32_t characterTook = 0;
        if (!RunStage(Stage::Character,
                      [&] { return Timed(characterTook, [&] { return ClickCharacter(); }); })) {
            return m_outcome;
        }
        // A click on a page that refused the login (its heading began with the character's name) stays
        // on that page, which still says so.
        m_outcome.signInAccepted = !PageSaysLoginFailed();
        CheckReadiness(characterTook);

        // Nothing waits for the start page (the game polls look for the game, not the page), and nothing
        // between the last inputs of the sequence.
        m_browser.SetClickFollowLimit(0);
        if (!RunStage(Stage::Start, [&] { return FillCredential("user", m_request.username); })) {
            return m_outcome;
        }
        FillCredential("pass", m_request.password);
        if (m_request.noteGamesBeforeStart) {
            m_outcome.gamesBeforeStart = m_request.noteGamesBeforeStart();
        }
        m_outcome.startClicked = SetInputByName("btnStart", "");

        WaitForGame();
        return m_outcome;
    }

private:
    // One stage: the attempt is repeated, 500 ms after each failure, until it succeeds or the attempt
    // counter passes the retries. Returns whether the run goes on.
    template <typename Attempt>
    bool RunStage(Stage stage, Attempt attempt) {
        m_counter = 0;
        m_outcome.stage = stage;
        ForgetWhatThePageSaid();
        for (;;) {
            if (Cancelled()) {
                return Stopped(RunOutcome::End::Cancelled);
            }
            Report(stage);
            m_outcome.foreignOrigin.clear();  // said again by this attempt if the page is still elsewhere
            if (attempt()) {
                m_counter = 0;
                ForgetWhatThePageSaid();
                return true;
            }
            ++m_counter;
            if (PageEndsTheRun(stage)) {
                return Stopped(RunOutcome::End::StageGaveUp);
            }
            // A browser that has ended will not come back: no attempt is worth waiting for.
            m_outcome.browserEnd = m_browser.HowTheBrowserEnded();
            if (!m_outcome.browserEnd.empty()) {
                m_outcome.browserAnswering = false;
                m_outcome.failure = m_browser.LastFailure();
                return Stopped(RunOutcome::End::StageGaveUp);
            }
            m_clock.Sleep(kFailedAttemptPauseMs);
            if (m_counter > m_request.retries) {
                m_outcome.browserAnswering = m_browser.IsAnswering();
                m_outcome.failure = m_browser.LastFailure();
                m_outcome.pageDialog =
                    m_outcome.browserAnswering ? m_browser.ShownPageDialog() : platform::PageDialog::None;
                if (m_outcome.browserAnswering) {
                    m_outcome.pageTitle = m_browser.GetLocationName();
                    m_outcome.pageComplete = !m_browser.IsBusy();
                    if (stage == Stage::Character && m_outcome.pageComplete) {
                        m_outcome.noCharacters = NoCharactersLine(m_browser);
                    }
                }
                return Stopped(RunOutcome::End::StageGaveUp);
            }
        }
    }

    void WaitForGame() {
        m_counter = 0;
        m_outcome.stage = Stage::GameWait;
        for (;;) {
            if (Cancelled()) {
                Stopped(RunOutcome::End::Cancelled);
                return;
            }
            // With close browser off the polls fail at once and nothing waits, so there is nothing to show;
            // a huge retries setting then costs no more than the polls themselves.
            if (m_request.closeBrowser != 0) {
                Report(Stage::GameWait);
            }
            if (GameRunning() || GameSeenWhilePausing(m_counter == 0)) {
                if (m_request.closeBrowser != 0) {
                    m_browser.Quit();
                }
                if (m_request.captureCharacterPrefs) {
                    m_request.captureCharacterPrefs();
                }
                Stopped(RunOutcome::End::GameStarted);
                return;
            }
            ++m_counter;
            if (m_counter > m_request.retries) {
                m_outcome.browserEnd = m_browser.HowTheBrowserEnded();
                // A dialog of the page's may hold the start, or say why the game did not come.
                if (m_outcome.browserEnd.empty() && m_request.closeBrowser != 0) {
                    m_outcome.pageDialog = m_browser.ShownPageDialog();
                }
                // With close browser off nobody asked to wait for the game: the sequence is done.
                Stopped(m_request.closeBrowser != 0 ? RunOutcome::End::GameNotSeen
                                                    : RunOutcome::End::SequenceDone);
                return;
            }
        }
    }

    // Runs an element call and keeps how long it took, the following of its click included.
    template <typename Call>
    bool Timed(uint32_t& took, Call call) {
        const uint32_t start = m_clock.GetTickCount();
        bool done = call();
        took = m_clock.GetTickCount() - start;  // unsigned: survives the tick count wrapping around
        return done;
    }
    template <typename Call>
    uint32_t TimeOf(Call call) {
        uint32_t took = 0;
        Timed(took, call);
        return took;
    }

    // The readiness check after the navigation and after a click: it looks at the page every 10 ms and
    // ends once the page is complete, never later than its one 250 ms pause would, the time the click
    // already spent following its page counted in. A browser that no longer answers is not waited for.
    void CheckReadiness(uint32_t alreadyWaited) {
        const uint32_t start = m_clock.GetTickCount();
        for (;;) {
            if (!m_browser.IsAnswering() || m_browser.GetReadyState() == platform::kReadyStateComplete) {
                return;
            }
            const uint64_t waited = uint64_t{alreadyWaited} + (m_clock.GetTickCount() - start);
            if (waited >= kReadinessPauseMs) {
                return;
            }
            m_clock.Sleep(
                std::min<uint32_t>(kReadinessLookMs, static_cast<uint32_t>(kReadinessPauseMs - waited)));
        }
    }

    bool GameRunning() { return m_request.isGameRunning && m_request.isGameRunning(); }

    // The pause after a failed poll, in looks (their own time counted in); true as soon as the game shows
    // up, false once the pause is over, when the next poll looks, or the run is cancelled. With close
    // browser off nothing waits for the game, so there is no pause.
    bool GameSeenWhilePausing(bool first) {
        if (m_request.closeBrowser == 0) {
            return false;
        }
        const uint32_t start = m_clock.GetTickCount();
        for (;;) {
            const uint32_t paused = m_clock.GetTickCount() - start;
            if (paused >= kGamePollPauseMs || Cancelled()) {
                return false;
            }
            const uint32_t look = first && paused < kFirstLooksMs ? kFirstLookMs : kLaterLookMs;
            if (kGamePollPauseMs - paused <= look) {
                m_clock.Sleep(kGamePollPauseMs - paused);
                return false;
            }
            m_clock.Sleep(look);
            if (GameRunning()) {
                return true;
            }
        }
    }

    void ForgetWhatThePageSaid() {
        m_outcome.foreignOrigin.clear();
        m_outcome.loadFailure.reset();
        m_outcome.loginRefused = false;
        m_outcome.refusal.clear();
    }

    // What the page shows besides the missing element, for the run's end: the browser's own error page
    // (which is on no site, so never a foreign one), or, once the credentials were sent, the site's
    // refusal. Either ends the run, as no further attempt can change it.
    bool PageEndsTheRun(Stage stage) {
        if (!m_browser.IsAnswering()) {
            return false;
        }
        m_outcome.loadFailure = m_browser.GetLoadFailure();
        if (m_outcome.loadFailure) {
            m_outcome.foreignOrigin.clear();
            return true;
        }
        return stage != Stage::Credentials && Refused();
    }

    // The site's answer to the sign-in, read as soon as its page is there rather than after the pause.
    bool SiteRefused(Stage stage) {
        if (!m_browser.IsAnswering() || !Refused()) {
            return false;
        }
        m_outcome.stage = stage;
        Stopped(RunOutcome::End::StageGaveUp);
        return true;
    }

    bool Refused() {
        std::optional<std::string> refusal = m_refusal.Refusal(m_browser);
        if (!refusal) {
            return false;
        }
        m_outcome.loginRefused = true;
        m_outcome.refusal = *refusal;
        m_outcome.pageTitle = m_browser.GetLocationName();
        return true;
    }

    // Only the title and headings: the start page the click led to shows an empty password field, which
    // the refusal's form-back rule would take for the sign-in form coming back.
    bool PageSaysLoginFailed() {
        return SaysLoginFailed(m_browser.GetLocationName()) || SaysLoginFailed(m_browser.GetHeadings());
    }

    // The account name and password go only into a page of the site; on another the input counts as
    // absent, and where it was is kept for the run's failure message.
    bool FillCredential(const char* name, const std::string& value) {
        m_browser.SetPageCheck([this](const std::string& url) {
            if (m_origins.Admits(url)) {
                return true;
            }
            m_outcome.foreignOrigin = PlaceOf(url);
            return false;
        });
        bool filled = SetInputByName(name, value);
        m_browser.SetPageCheck({});
        return filled;
    }

    // Fills the first input whose name matches, selects it and clicks it.
    bool SetInputByName(const char* name, const std::string& value) {
        return m_browser.ApplyToInput(1, 1, 1, 0, 0, 1, 0, name, name, nullptr, 0, value.c_str());
    }

    bool ClickFirstSubmit() {
        return m_browser.ApplyToInput(1, 1, 1, 0, 1, 0, 0, "submit", "submit", nullptr, 0, "");
    }

    // The first element whose inner HTML begins with the character's name, letter case ignored.
    bool ClickCharacter() {
        const char* name = m_request.character.c_str();
        return m_browser.ApplyToElement(0, 1, 0, 1, 0, 0, 1, 0, nullptr, name, name, name, m_tag, m_outer,
                                        m_inner, m_title);
    }

    // A pause whose total is negative is no pause.
    void Pause(int64_t milliseconds) {
        m_clock.Sleep(static_cast<uint32_t>(std::clamp<int64_t>(milliseconds, 0, UINT32_MAX)));
    }

    void Report(Stage stage) {
        if (!m_observer) {
            return;
        }
        int64_t attempts = m_request.retries < 0 ? 1 : int64_t{m_request.retries} + 1;
        m_observer->Attempt(stage, static_cast<int32_t>(std::min<int64_t>(m_counter + 1, INT32_MAX)),
                            static_cast<int32_t>(std::min<int64_t>(attempts, INT32_MAX)),
                            AttemptNotice(m_outcome));
    }

    // Tells the observer what the pause about to begin waits for; what holds "%s" where its length goes
    // ("5.5 s").
    void Waiting(int64_t milliseconds, const std::string& what) {
        if (!m_observer || milliseconds <= 0) {
            return;
        }
        const int64_t tenths = std::max<int64_t>(1, (milliseconds + 50) / 100);
        std::string seconds = std::to_string(tenths / 10);
        if (tenths % 10 != 0) {
            seconds += "." + std::to_string(tenths % 10);
        }
        const size_t at = what.find("%s");
        m_observer->Waiting(what.substr(0, at) + seconds + " s" + what.substr(at + 2));
    }

    bool Cancelled() { return m_observer && m_observer->CancelRequested(); }

    bool Stopped(RunOutcome::End end) {
        m_outcome.end = end;
        m_outcome.attempts = m_counter;
        return false;
    }
    RunOutcome Ended(RunOutcome::End end) {
        Stopped(end);
        return m_outcome;
    }

    browser::BrowserAutomation& m_browser;
    platform::Clock& m_clock;
    const WebLoginRequest& m_request;
    RunObserver* m_observer;
    CredentialOrigins m_origins;
    RefusalRecogniser m_refusal;
    RunOutcome m_outcome;
    int64_t m_counter = 0;  // wide, so a huge retries setting cannot overflow it
    // Scratch strings the character search fills and empties again; never read.
    std::string m_tag, m_outer, m_inner, m_title;
};

}  // namespace

const char* StageDescription(Stage stage) {
    switch (stage) {
        case Stage::Credentials:
            return "signing in";
        case Stage::Submit:
            return "submitting";
        case Stage::Character:
            return "choosing the character";
        case Stage::Start:
            return "starting the game";
        case Stage::GameWait:
            return "waiting for the game";
    }
    return "";
}

RunOutcome RunWebLogin(browser::BrowserAutomation& browser, platform::Clock& clock,
                       const WebLoginRequest& request, RunObserver* observer) {
    return Run(browser, clock, request, observer).Execute();
}

}  // namespace login

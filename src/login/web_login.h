#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser.h"

namespace browser {
class BrowserAutomation;
}

namespace platform {
class Clock;
}

namespace login {

// The five stages of a web login run, in the order they are taken.
enum class Stage { Credentials, Submit, Character, Start, GameWait };

const char* StageDescription(Stage stage);

// What a run tells its caller as it goes, and the one question it asks.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Before each attempt; attempt counts from 1, attempts is how many the stage may make. notice is what
    // the page shown told of the run at the attempt before, for the player to see while the stage goes
    // on; empty when it told nothing.
    virtual void Attempt(Stage stage, int32_t attempt, int32_t attempts, const std::string& notice) = 0;
    // True once the user asked to stop; the run then ends as if the stage had run out of attempts.
    virtual bool CancelRequested() = 0;
    // Before a pause of the run that is no failed attempt's: what it waits for, in words for the caption
    // ("signed in; waiting 5.5 s for the characters page, as the settings ask").
    virtual void Waiting(const std::string& what) { (void)what; }
};

// How a run ended, for the dialog to tell the player and to set the program's exit status.
struct RunOutcome {
    enum class End {
        GameStarted,        // the game was found (close browser on) and its preferences captured
        SequenceDone,       // every stage passed; with close browser off nothing waits for the game
        BrowserNotStarted,  // no browser could be started, so no attempt was made
        StageGaveUp,        // a stage ran out of attempts
        GameNotSeen,        // close browser on, and the game never showed up
        Cancelled,          // the player stopped the run
    };
    End end = End::SequenceDone;
    Stage stage = Stage::Credentials;  // where it stopped
    int64_t attempts = 0;              // attempts the stage made, or polls of the game wait
    std::string browserError;          // BrowserNotStarted: the cause, as the browser layer put it
    std::string foreignOrigin;         // a credential page was refused because it was there
    std::optional<platform::LoadFailure> loadFailure;  // the browser showed its error page instead
    bool loginRefused = false;                         // the page said that the login failed
    std::string refusal;           // what it said (as read, at most 200 characters); empty: its form again
    bool pageComplete = false;     // the page had finished loading when the stage gave up
    std::string noCharacters;      // the page's line that says the account has no characters
    std::string pageTitle;         // what the browser showed when a stage gave up
    bool browserAnswering = true;  // false: the stage gave up because the browser no longer answered
    // Why the browser's requests failed when the stage gave up, as far as the browser could tell.
    platform::RequestFailure failure = platform::RequestFailure::None;
    std::string browserEnd;  // how the browser's program ended, when it did during the run
    // The dialog of its own the page showed when the stage gave up, or when the game wait ended.
    platform::PageDialog pageDialog = platform::PageDialog::None;
    // The start button was clicked and the click answered; false when there was none to click, or when a
    // dialog of the page's held the click.
    bool startClicked = false;
    int gamesBeforeStart = 0;  // game clients that already ran when the start button was pressed
    // The site took the account name and password: the character was found on the page after the login
    // form, and that page did not say the login failed. The only proof of a password that ORVELIN gets
    // (the game never tells it), and it holds however the run ends after it.
    bool signInAccepted = false;

    bool Succeeded() const { return end == End::GameStarted || end == End::SequenceDone; }
};

struct WebLoginRequest {
    std::string siteAddress;
    // Origins besides the site address's own (and its subdomains) that may receive the credentials, as
    // CredentialOrigins reads them: "https://host:port", or a bare "host:port" or "host".
    std::vector<std::string> extraCredentialOrigins;
    std::string username;
    std::string password;
    std::string character;
    int32_t timingDelay = 0;
    int32_t retries = 0;
    int32_t closeBrowser = 0;
    // Called just before the start button is pressed, so that the game wait can tell the clients that
    // ran before it from the one the site starts; gives how many of them run.
    std::function<int()> noteGamesBeforeStart;
    std::function<bool()> isGameRunning;
    std::function<void()> captureCharacterPrefs;
};

// Drives the account site in the browser from navigation to the game's start: sign in, submit, pick the
// character, press start, then wait for the game client and capture its preferences. The browser is
// opened by the caller's object and is left open on every path but the one where the game was found with
// closeBrowser on. A browser that cannot be started ends the run before its first attempt. The account
// name and password go only into pages of the site's origin (or its subdomains on the same scheme and
// port, or the extra origins); on any other page their search fails as if the input were not there.
// Once the sign-in was sent, and after each failed attempt, the run looks at what the page says: the
// browser's own error page, or a site page that refuses the login (see RefusalRecogniser). Either ends the
// run at once, as no further attempt can change it; any other page keeps every attempt and pause.
RunOutcome RunWebLogin(browser::BrowserAutomation& browser, platform::Clock& clock,
                       const WebLoginRequest& request, RunObserver* observer);

}  // namespace login

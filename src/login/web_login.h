#pragma once

#include <cstdint>
#include <functional>
#include <string>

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
    // Before each attempt; attempt counts from 1, attempts is how many the stage may make.
    virtual void Attempt(Stage stage, int32_t attempt, int32_t attempts) = 0;
    // True once the user asked to stop; the run then ends as if the stage had run out of attempts.
    virtual bool CancelRequested() = 0;
};

struct WebLoginRequest {
    std::string siteAddress;
    std::string username;
    std::string password;
    std::string character;
    int32_t timingDelay = 0;
    int32_t retries = 0;
    int32_t closeBrowser = 0;
    std::function<bool()> isGameRunning;
    std::function<void()> captureCharacterPrefs;
};

// Drives the account site in the browser from navigation to the game's start: sign in, submit, pick the
// character, press start, then wait for the game client and capture its preferences. The browser is
// opened by the caller's object and is left open on every path but the one where the game was found with
// closeBrowser on.
void RunWebLogin(browser::BrowserAutomation& browser, platform::Clock& clock, const WebLoginRequest& request,
                 RunObserver* observer);

}  // namespace login

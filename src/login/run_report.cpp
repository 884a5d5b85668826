#include "login/run_report.h"

#include "game/game_client.h"
#include "login/credential_origins.h"

namespace login {
namespace {

constexpr const char* kBrowserLeftOpen =
    "The browser is left open on the site's page, so you can see what it shows.";
// Shared by BrowserEndedText and the BrowserEnded case of UnansweredBy, so both ways of learning
// that the browser ended give the same advice.
constexpr const char* kIfItEndsAgain =
    "Try again; if the browser ends again, check that it starts when you run it yourself, or set CHROME_PATH "
    "to another Chromium-family browser (FIREFOX_PATH to a Firefox).";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Strips spaces, carriage returns and newlines from both ends, but not tabs. Text made only of
// those is emptied by the loop, and the search below then finds no start.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    size_t start = text.find_first_not_of(" \r\n");
    return start == std::string::npos ? std::string() : text.substr(start);
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The browser layer's words for a browser that did not start or has ended: the cause on the first line,
// then the browser's own most telling error line, when it left one.
struct BrowserWords {
    std::string cause;
    std::string errorLine;
};

// "It ended:\n\nfirst\nsecond" gives the cause "It ended" and the error line "first"; further
// lines are dropped.
BrowserWords SplitBrowserWords(const std::string& text) {
    BrowserWords words;
    size_t newline = text.find('\n');
    // Without a newline the position is npos, and substr then takes the whole text as the cause.
    words.cause = Trimmed(text.substr(0, newline));
    // The colon led to the error line below it. It goes because the callers put their own "." or
    // ", so " after the cause.
    if (!words.cause.empty() && words.cause.back() == ':') {
        words.cause.pop_back();
    }
    if (newline != std::string::npos) {
        // Trimming before the next newline is looked for skips blank lines, which would otherwise
        // give an empty error line.
        std::string rest = Trimmed(text.substr(newline + 1));
        words.errorLine = Trimmed(rest.substr(0, rest.find('\n')));
    }
    return words;
}

std::string ErrorLineText(const BrowserWords& words) {
    return words.errorLine.empty() ? std::string() : "\nThe browser's error line: " + words.errorLine;
}

// Advice is chosen by phrases inside the cause, matched letter for letter, so these strings must
// stay in step with the browser layer's wording. A cause that is reworded there falls through to
// the general advice at the end. The first match wins, so the order counts for a cause that holds
// two of the phrases.
std::string NotStartedAdvice(const std::string& cause) {
    if (Has(cause, "no display")) {
        return "Start ORVELIN from your desktop session, where DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) "
               "tells programs where to open their windows, then try again.";
    }
    if (Has(cause, "another program took control of the browser")) {
        return "A program on this computer connected to the browser ORVELIN had just started and took "
               "control of it first, so ORVELIN ended that browser and typed neither the account name nor "
               "the password. Close the programs that drive web browsers (automation or test tools), then "
               "try again.";
    }
    if (Has(cause, "did not answer within") || Has(cause, "WebDriver BiDi port")) {
        return "If something stopped the browser, let it go on or end it; if the computer is busy, wait a "
               "little. Then try again, or set CHROME_PATH to another Chromium-family browser (FIREFOX_PATH "
               "to a Firefox).";
    }
    if (Has(cause, "no web browser was found") || Has(cause, "no Chromium-family browser was found") ||
        Has(cause, "keeper")) {
        return "Install a web browser (Debian's package chromium or firefox-esr), or set CHROME_PATH to the "
               "full path of a Chromium-family browser's program (FIREFOX_PATH to a Firefox's), then try "
               "again.";
    }
    return "Check that the browser starts when you run it yourself (in a terminal it says why it ends), "
           "reinstall it (Debian's package chromium or firefox-esr), or set CHROME_PATH to another "
           "Chromium-family browser (FIREFOX_PATH to a Firefox), then try again.";
}

std::string BrowserNotStartedText(const std::string& error) {
    BrowserWords words = SplitBrowserWords(error);
    return "ORVELIN could not start a web browser for the login, so nothing was sent to the site.\n\n"
           "Cause: " +
           words.cause + "." + ErrorLineText(words) + "\n\n" + NotStartedAdvice(words.cause);
}

// A browser whose program ended during the run leaves nothing open.
std::string BrowserEndedText(const std::string& end, const std::string& gaveUp) {
    BrowserWords words = SplitBrowserWords(end);
    // gaveUp continues the sentence after ", so " and must bring its own full stop, as the error
    // line or a new paragraph follows it directly.
    return words.cause + ", so " + gaveUp + ErrorLineText(words) + "\n\nNo browser is left open. " +
           kIfItEndsAgain;
}

// The host of an address the browser could not load, with its port when that is not the scheme's own.
std::string UnreachableHost(const std::string& address) {
    std::optional<Origin> origin = OriginOf(address);
    // An address without a web origin is shown whole, so the message still names something.
    if (!origin) {
        return address;
    }
    std::string text = OriginText(*origin);
    return text.substr(text.find("://") + 3);
}

// Takes the most readable account there is: the reason in words, then the browser's error code,
// then a general phrase, so the result is not empty.
std::string UnreachableReason(const platform::LoadFailure& failure) {
    if (!failure.reason.empty()) {
        return failure.reason;
    }
    if (!failure.error.empty()) {
        return "the browser's error " + failure.error;
    }
    return "the browser shows its error page";
}

std::string SiteOrigin(const WebLoginRequest& request) {
    std::optional<Origin> origin = OriginOf(request.siteAddress);
    return origin ? OriginText(*origin) : request.siteAddress;
}

// The phrases have no full stop, because StageGaveUpText continues them with " after 3 attempts"
// or the like. A stage added to the enum needs a case here and in WhatToDo, or both return empty
// text.
std::string WhatWasMissing(const RunOutcome& outcome, const WebLoginRequest& request) {
    switch (outcome.stage) {
        case Stage::Credentials:
            return "no input named \"user\" on the page";
        case Stage::Submit:
            return "no submit button (an input of type \"submit\") on the page";
        case Stage::Character:
            return "no element on the page begins with the character's name " + Quoted(request.character);
        case Stage::Start:
            return "no input named \"user\" on the start page";
        case Stage::GameWait:
            break;
    }
    return {};
}

// An empty account name would read as "for : check".
std::string AccountName(const WebLoginRequest& request) {
    return request.username.empty() ? std::string("an empty account name") : request.username;
}

// The timing delay helps a page that was still loading, never one that had finished.
std::string WhatToDo(const RunOutcome& outcome, const WebLoginRequest& request) {
    const char* slowSite =
        outcome.pageComplete ? "" : "; if the site is slow, raise the timing delay in SETTINGS";
    switch (outcome.stage) {
        case Stage::Credentials:
            return "Check that the account site (" + request.siteAddress +
                   ") is up and shows its login form" + slowSite + ".";
        case Stage::Submit:
            return "If the site says the login failed, check the account name and the password. Check too "
                   "that the character's name is spelled as the site shows it, then try again.";
        case Stage::Character:
            if (outcome.pageComplete) {
                return "The site's page had finished loading and shows no character of that name: check that "
                       "the name in Character is spelled as the site shows it (if not, type it so and press "
                       "ADD) and that the character belongs to the account " +
                       AccountName(request) + ", then try again.";
            }
            return "If the site says the login failed, check the account name and the password. Check too "
                   "that the character's name is spelled as the site shows it, then try again.";
        case Stage::Start:
            return std::string("The site did not show its start page. Try again") + slowSite + ".";
        case Stage::GameWait:
            break;
    }
    return {};
}

// A browser that no longer answers, by the cause its requests failed with where it could tell one: what
// happened, what to do, and whether the site's page is still there to be seen.
struct UnansweredWords {
    const char* cause;
    const char* toDo;
    // False makes StageGaveUpText leave out the closing sentence about the open browser.
    bool pageLeft;
};

// The returned pointers refer to string literals, which live as long as the program, so the result
// can be copied and kept freely.
UnansweredWords UnansweredBy(platform::RequestFailure failure) {
    using platform::RequestFailure;
    switch (failure) {
        case RequestFailure::BrowserEnded:
            return {"the browser's connection closed, as its program has ended", kIfItEndsAgain, false};
        case RequestFailure::ConnectionBroken:
            return {
                "ORVELIN closed its connection to the browser, as the browser sent a message far past any "
                "page's size",
                "Close the browser window, then try again; if it happens again, set CHROME_PATH to "
                "another Chromium-family browser (FIREFOX_PATH to a Firefox).",
                false};
        case RequestFailure::TimedOut:
            return {
                "the site's page did not answer within a request's time limit (it is busy, or its "
                "script hangs)",
                "Close the browser window, then try again; if the site's page keeps hanging, try again "
                "later.",
                true};
        case RequestFailure::PageCrashed:
            return {"the site's page crashed in the browser (the browser's process for the page ended)",
                    "Close the browser window, then try again; if the page crashes again, close other "
                    "programs first, as the computer may be short of memory.",
                    true};
        case RequestFailure::PageClosed:
            return {"the browser window or tab of the site's page was closed",
                    "Try again, and leave the browser window open until the login is done.", false};
        // A failure without a case of its own gets the general words below, which name several
        // possible causes and count the page as still there.
        default:
            break;
    }
    return {"the browser no longer answers (it hangs, was stopped, or was closed)",
            "Close the browser window, or end the browser if it is stuck, then try again.", true};
}

// What a dialog of the page's own is and does, after "the page".
std::string PageDialogText(platform::PageDialog dialog) {
    if (dialog == platform::PageDialog::LeavePage) {
        return "asks in a dialog of its own whether to leave it (a \"Leave site?\" question) and waits for "
               "the answer";
    }
    return "shows a dialog (alert, confirm or prompt) that waits for an answer";
}

std::string StageGaveUpText(const RunOutcome& outcome, const WebLoginRequest& request) {
    std::string attempts =
        std::to_string(outcome.attempts) + (outcome.attempts == 1 ? " attempt" : " attempts");
    std::string text = std::string(StageDescription(outcome.stage)) + ": ";
    if (!outcome.browserEnd.empty()) {
        std::string gaveUp = "the page could not be searched; the run gave up after " + attempts + ".";
        return text + BrowserEndedText(outcome.browserEnd, gaveUp);
    }
    if (!outcome.browserAnswering) {
        const UnansweredWords words = UnansweredBy(outcome.failure);
        text += std::string(words.cause) + ", so the page could not be searched; the run gave up after " +
                attempts + ".\n\n" + words.toDo;
        if (!words.pageLeft) {
            return text;
        }
    } else if (outcome.failure == platform::RequestFailure::Unwritable) {
        text +=
            "a value ORVELIN had to send to the browser (the account name, the password or the "
            "character's name) is no text the browser's connection can carry, so it was not sent; the run "
            "gave up after " +
            attempts +
            ".\n\nRetype the password, and check the account and character names in their lists, then "
            "try again.";
    } else if (outcome.pageDialog != platform::PageDialog::None) {
        text += "the page " + PageDialogText(outcome.pageDialog) +
                ", so the page could not be searched; the run gave up after " + attempts +
                ".\n\nAnswer the dialog in the browser window, then try again.";
    } else if (outcome.loadFailure) {
        const platform::LoadFailure& failure = *outcome.loadFailure;
        // What the player needs first; the technical line after it.
        text = "The browser could not reach the account site " + UnreachableHost(failure.address) + ": " +
               UnreachableReason(failure) + ". Check the network connection" +
               (outcome.stage == Stage::Credentials ? "; nothing was typed" : "") + ".\n\n" + text +
               WhatWasMissing(outcome, request) + " after " + attempts +
               "; the browser shows its error page for " + failure.address +
               (failure.error.empty() ? "" : " (" + failure.error + ")") + ".";
    } else if (!outcome.foreignOrigin.empty()) {
        text +=
            "the page is on " + outcome.foreignOrigin + ", not on the account site " + SiteOrigin(request) +
            ", after " + attempts +
            ".\n\nORVELIN types your account name and password only into the account site's own pages (its "
            "scheme, host and port), so nothing was typed there. If the site really moved, a build of "
            "ORVELIN for its new address is needed.";
    } else if (outcome.loginRefused) {
        // Told as soon as the site answered: no attempt was left to run.
        text = "The account site did not accept the login for " + AccountName(request) +
               ": check the account name and the password, then try again.\n\n" +
               (outcome.refusal.empty()
                    ? std::string("The site showed its login form again, with the password field empty.")
                    : "The site's page says: " + Quoted(outcome.refusal));
        if (!outcome.pageTitle.empty() && outcome.pageTitle != outcome.refusal) {
            text += "\nThe page's title: " + Quoted(outcome.pageTitle.substr(0, 200));
        }
    } else {
        std::string missing = WhatWasMissing(outcome, request) + " after " + attempts + ".";
        if (!outcome.pageTitle.empty()) {
            missing += "\nThe page's title: " + Quoted(outcome.pageTitle.substr(0, 200));
        }
        if (outcome.stage == Stage::Character && !outcome.noCharacters.empty()) {
            text = "The account site shows no characters for the account " + AccountName(request) +
                   " (its page says " + Quoted(outcome.noCharacters) + "), so there is none to choose.\n\n" +
                   text + missing +
                   "\n\nCreate a character in the game first; then type its name in Character, press ADD "
                   "and try again.";
        } else {
            text += missing + "\n\n" + WhatToDo(outcome, request);
        }
    }
    return text + "\n\n" + kBrowserLeftOpen;
}

// Whether the site heard of the start, and what to do: a question whether to leave the page holds the
// start button's request until it is answered, and so does any dialog that came instead of the click's
// answer; one that came after may say why the game did not start.
std::string StartText(const RunOutcome& outcome) {
    using platform::PageDialog;
    constexpr const char* kLeftWithDialog = "The browser is left open with the dialog: ";
    const std::string dialog = PageDialogText(outcome.pageDialog);
    if (outcome.pageDialog == PageDialog::LeavePage ||
        (outcome.pageDialog != PageDialog::None && !outcome.startClicked)) {
        return "Since its start button was pressed, the start page " + dialog +
               ": the start waits with it, so nothing was sent to the site and the game was not "
               "started.\n\n" +
               kLeftWithDialog +
               (outcome.pageDialog == PageDialog::LeavePage
                    ? "answer it there, leaving the page to send the start (the game then starts without a "
                      "new prefs template), or stay and try again."
                    : "read and answer it there, then try again if the game does not start.");
    }
    if (outcome.pageDialog != PageDialog::None) {
        return "The site was asked to start it; its page now " + dialog +
               ", which may say why the game did not start.\n\n" + kLeftWithDialog +
               "read and answer it there, then try again.";
    }
    if (!outcome.startClicked) {
        return "The start button (an input named \"btnStart\") could not be pressed on the start page, so "
               "the site was not asked to start the game. Check that the site shows its start page, then "
               "try again.\n\n" +
               std::string(kBrowserLeftOpen);
    }
    return "The site was asked to start it. Check that the game is installed and starts, then try "
           "again.\n\n" +
           std::string(kBrowserLeftOpen);
}

std::string GameNotSeenText(const RunOutcome& outcome) {
    std::string text = std::string(StageDescription(Stage::GameWait)) + ": the game client (" +
                       game::kGameExecutable + ") was not seen running after " +
                       std::to_string(outcome.attempts) + " checks.\n\n";
    if (!outcome.browserEnd.empty()) {
        text +=
            (outcome.startClicked ? "The site was asked to start it. Check that the game is installed and "
                                    "starts, then try again.\n\n"
                                  : "") +
            std::string("Meanwhile ") + BrowserEndedText(outcome.browserEnd, "the site's page is gone too.");
    } else {
        text += StartText(outcome);
    }
    if (outcome.gamesBeforeStart > 0) {
        text +=
            "\n\nA game client was already running when the start button was pressed (another "
            "account's, or one started by hand). It is not this login's game, so ORVELIN "
            "saved no prefs template from it.";
    }
    return text;
}

}  // namespace

// Tests its causes in the same relative order as StageGaveUpText, so a notice during the run and
// the final text agree on the cause. The result has no full stop, and it is empty when none of the
// three is known.
std::string AttemptNotice(const RunOutcome& sofar) {
    if (sofar.loadFailure) {
        return "could not reach " + UnreachableHost(sofar.loadFailure->address) + ": " +
               UnreachableReason(*sofar.loadFailure);
    }
    if (!sofar.foreignOrigin.empty()) {
        return "the page is on " + sofar.foreignOrigin + ", so nothing is typed";
    }
    if (sofar.loginRefused) {
        return "the site did not accept the login";
    }
    return {};
}

// Success is asked first, and a cancelled run has its own status; what remains shares kExitGaveUp,
// a browser that did not start included.
ExitStatus ExitStatusOf(const RunOutcome& outcome) {
    if (outcome.Succeeded()) {
        return kExitDone;
    }
    return outcome.end == RunOutcome::End::Cancelled ? kExitCancelled : kExitGaveUp;
}

std::string RunFailureText(const RunOutcome& outcome, const WebLoginRequest& request) {
    switch (outcome.end) {
        case RunOutcome::End::BrowserNotStarted:
            return BrowserNotStartedText(outcome.browserError);
        case RunOutcome::End::StageGaveUp:
            return StageGaveUpText(outcome, request);
        case RunOutcome::End::GameNotSeen:
            return GameNotSeenText(outcome);
        // These ends are no failures to explain, so the text stays empty. The switch names each
        // End without a default, which lets a compiler that checks enum switches point out one
        // added later.
        case RunOutcome::End::GameStarted:
        case RunOutcome::End::SequenceDone:
        case RunOutcome::End::Cancelled:
            break;
    }
    return {};
}

}  // namespace login

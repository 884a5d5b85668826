#include "login/run_report.h"

#include <gtest/gtest.h>

namespace {

using End = login::RunOutcome::End;

// The defaults describe a run that failed at its first stage after 31 attempts, which is 30
// retries plus the first try. Fields not set here keep RunOutcome's own defaults, and tests that
// change a single field depend on that.
login::RunOutcome Ended(End end, login::Stage stage = login::Stage::Credentials, int64_t attempts = 31) {
    login::RunOutcome outcome;
    outcome.end = end;
    outcome.stage = stage;
    outcome.attempts = attempts;
    return outcome;
}

login::WebLoginRequest Request() {
    login::WebLoginRequest request;
    request.siteAddress = "127.0.0.1:8642";
    request.character = "Aldric";
    request.password = "hunter2";
    return request;
}

// The match is exact, including case and punctuation. An empty part is found in every text, so an
// expectation that may be empty needs its own branch, as the error line has in the last test.
bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(RunReport, ExitStatusSaysWhetherTheRunDidWhatWasAsked) {
    struct Case {
        End end;
        login::ExitStatus status;
    };
    // Each element spells out Case because a bare braced list in a range-for needs elements of one
    // deducible type. The vector<Case> loops further down name the type once and can leave it out.
    for (const Case& c :
         {Case{End::GameStarted, login::kExitDone}, Case{End::SequenceDone, login::kExitDone},
          Case{End::BrowserNotStarted, login::kExitGaveUp}, Case{End::StageGaveUp, login::kExitGaveUp},
          Case{End::GameNotSeen, login::kExitGaveUp}, Case{End::Cancelled, login::kExitCancelled}}) {
        // The end is streamed as a number so that a failure tells which row it came from.
        EXPECT_EQ(login::ExitStatusOf(Ended(c.end)), c.status) << static_cast<int>(c.end);
        // The player hears of every end but the ones that did what was asked and the cancel they asked for.
        bool told = c.status == login::kExitGaveUp;
        EXPECT_EQ(!login::RunFailureText(Ended(c.end), Request()).empty(), told) << static_cast<int>(c.end);
    }
}

TEST(RunReport, GivingUpNamesTheStepWhatWasLookedForAndThatTheBrowserStaysOpen) {
    struct Case {
        login::Stage stage;
        // A fragment that starts with the stage's own phrase, so it proves both the step named and
        // what was looked for there. The character's row also shows that the name comes from the
        // request.
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {login::Stage::Credentials,
              "signing in: no input named \"user\" on the page after 31 attempts."},
             {login::Stage::Submit, "submitting: no submit button"},
             {login::Stage::Character,
              "choosing the character: no element on the page begins with the "
              "character's name \"Aldric\" after 31 attempts."},
             {login::Stage::Start, "starting the game: no input named \"user\" on the start page"}}) {
        std::string text = login::RunFailureText(Ended(End::StageGaveUp, c.stage), Request());
        EXPECT_TRUE(Holds(text, c.says)) << text;
        EXPECT_TRUE(Holds(text, "The browser is left open on the site's page")) << text;
        // The request carries the password, but the message is shown to the player and must not
        // repeat it, whichever stage gave up.
        EXPECT_FALSE(Holds(text, "hunter2"));
    }

    // One attempt must be worded in the singular. The full stop in "after 1 attempt." makes the
    // check strict, as "after 1 attempts." does not contain it.
    login::RunOutcome failed = Ended(End::StageGaveUp, login::Stage::Character, 1);
    // Only the title is set and loginRefused keeps its default, so the advice to check the account
    // name and password must appear without that flag.
    failed.pageTitle = "Horizons - Login failed";
    std::string text = login::RunFailureText(failed, Request());
    EXPECT_TRUE(Holds(text, "after 1 attempt.")) << text;
    EXPECT_TRUE(Holds(text, "\"Horizons - Login failed\"")) << text;
    EXPECT_TRUE(Holds(text, "check the account name and the password")) << text;

    // Waiting for the game counts "checks" where the page stages count "attempts", though both
    // numbers come from the same field.
    EXPECT_TRUE(
        Holds(login::RunFailureText(Ended(End::GameNotSeen, login::Stage::GameWait, 31), Request()),
              "waiting for the game: the game client (horizons.exe) was not seen running after 31 checks"));
}

TEST(RunReport, ABrowserThatNoLongerAnswersIsNamedAsTheCause) {
    login::RunOutcome outcome = Ended(End::StageGaveUp, login::Stage::Character);
    // With no answer from the browser nobody knows what the page holds, so this cause has to
    // replace the claim that no element was found, not stand beside it.
    outcome.browserAnswering = false;
    std::string text = login::RunFailureText(outcome, Request());
    EXPECT_TRUE(Holds(text, "choosing the character: the browser no longer answers")) << text;
    EXPECT_FALSE(Holds(text, "no element on the page")) << text;
}

// A browser that stopped answering for a cause it could tell is told by that cause, with what to do; the
// causes it cannot tell keep the words of a browser that no longer answers.
TEST(RunReport, ABrowserThatNoLongerAnswersIsToldByTheCauseItsRequestsFailedWith) {
    using platform::RequestFailure;
    struct Case {
        RequestFailure failure;
        // Expected directly after "submitting: ", so it has to read as the continuation of that
        // sentence.
        const char* cause;
        const char* toDo;
        // False where no page remains that the player could go back to from this run: the browser
        // ended, its window or tab was closed, or the connection was closed. A crashed or hanging
        // page still counts as left open.
        bool pageLeftOpen;
    };
    // NotAnswering and None expect the same words and advice, so a failure without a known cause
    // falls back to the general message.
    const Case cases[] = {
        {RequestFailure::BrowserEnded, "the browser's connection closed, as its program has ended",
         "if the browser ends again", false},
        {RequestFailure::PageCrashed, "the site's page crashed in the browser", "close other programs first",
         true},
        {RequestFailure::TimedOut, "the site's page did not answer within a request's time limit",
         "if the site's page keeps hanging", true},
        {RequestFailure::PageClosed, "the browser window or tab of the site's page was closed",
         "leave the browser window open until the login is done", false},
        {RequestFailure::ConnectionBroken, "ORVELIN closed its connection to the browser", "set CHROME_PATH",
         false},
        {RequestFailure::NotAnswering, "the browser no longer answers (it hangs, was stopped, or was closed)",
         "end the browser if it is stuck", true},
        {RequestFailure::None, "the browser no longer answers (it hangs, was stopped, or was closed)",
         "end the browser if it is stuck", true},
    };
    for (const Case& c : cases) {
        // Four attempts differ from the helper's default of 31, so the count expected below can
        // only come from the outcome.
        login::RunOutcome outcome = Ended(End::StageGaveUp, login::Stage::Submit, 4);
        // The two fields work together: this one says that requests went unanswered, and failure
        // says why.
        outcome.browserAnswering = false;
        outcome.failure = c.failure;
        std::string text = login::RunFailureText(outcome, Request());
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with"; otherwise the result is npos. The tests below use the same idiom.
        EXPECT_EQ(text.rfind(std::string("submitting: ") + c.cause, 0), 0u) << text;
        // The two line breaks end the paragraph on the cause, and what to do comes after them.
        EXPECT_TRUE(Holds(text, ", so the page could not be searched; the run gave up after 4 attempts.\n\n"))
            << text;
        EXPECT_TRUE(Holds(text, c.toDo)) << text;
        EXPECT_EQ(Holds(text, "The browser is left open on the site's page"), c.pageLeftOpen) << text;
        // A known cause must push out the vague phrase. The two rows skipped here have that phrase
        // as their expected cause.
        if (c.failure != RequestFailure::NotAnswering && c.failure != RequestFailure::None) {
            EXPECT_FALSE(Holds(text, "no longer answers")) << text;
        }
    }
}

// A browser whose program ended during the run is told as that, and nothing is said to be left open.
TEST(RunReport, ABrowserThatEndedIsToldWithHowAndItsErrorLineAndNothingLeftOpen) {
    // The first line says how the browser ended and closes with a colon; the second is the
    // browser's own error line. In the message the colon goes, the first part follows "submitting:
    // ", and the second follows "The browser's error line: ".
    const std::string end = "the browser crashed (signal SIGSEGV):\n[1:1:FATAL:a.cc:1] Check failed: x\n";
    login::RunOutcome outcome = Ended(End::StageGaveUp, login::Stage::Submit, 1);
    outcome.browserAnswering = false;
    // The failure field stays at its default, which alone would give "no longer answers". The
    // description of the end must win over it, as the loop at the end of this test checks.
    outcome.browserEnd = end;
    std::string text = login::RunFailureText(outcome, Request());
    EXPECT_EQ(
        text.rfind("submitting: the browser crashed (signal SIGSEGV), so the page could not be searched; "
                   "the run gave up after 1 attempt.\nThe browser's error line: [1:1:FATAL:a.cc:1] "
                   "Check failed: x\n\nNo browser is left open.",
                   0),
        0u)
        << text;

    // Here the missing game is the main news and the browser's end is added in a second sentence,
    // because the run was no longer searching a page when it gave up.
    login::RunOutcome waited = Ended(End::GameNotSeen, login::Stage::GameWait, 31);
    // With no colon and no second line there is nothing to quote, so the message must not mention
    // an error line at all.
    waited.browserEnd = "the browser exited with status 0";
    text = login::RunFailureText(waited, Request());
    EXPECT_TRUE(Holds(text, "was not seen running after 31 checks")) << text;
    EXPECT_TRUE(Holds(text, "Meanwhile the browser exited with status 0, so the site's page is gone too."))
        << text;
    EXPECT_FALSE(Holds(text, "error line")) << text;

    for (const login::RunOutcome& ended : {outcome, waited}) {
        text = login::RunFailureText(ended, Request());
        EXPECT_FALSE(Holds(text, "left open on the site's page")) << text;
        EXPECT_FALSE(Holds(text, "no longer answers")) << text;
    }
}

TEST(RunReport, APageDialogIsNamedAsTheCause) {
    struct Case {
        platform::PageDialog dialog;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {platform::PageDialog::Prompt, "signing in: the page shows a dialog (alert, confirm or prompt)"},
             {platform::PageDialog::LeavePage,
              "signing in: the page asks in a dialog of its own whether to leave it"}}) {
        login::RunOutcome outcome = Ended(End::StageGaveUp, login::Stage::Credentials, 31);
        outcome.pageDialog = c.dialog;
        std::string text = login::RunFailureText(outcome, Request());
        EXPECT_TRUE(Holds(text, c.says)) << text;
        EXPECT_TRUE(Holds(text, "after 31 attempts")) << text;
        EXPECT_TRUE(Holds(text, "Answer the dialog in the browser window")) << text;
        EXPECT_FALSE(Holds(text, "no input named")) << text;
    }
}

// Whether the site heard of the start: a question whether to leave the start page holds the start button's
// request, and so does a dialog that came instead of the click's answer; one that came after it may say
// why the game did not start; a start button that could not be clicked sent nothing either.
TEST(RunReport, AGameNeverSeenSaysWhetherTheSiteWasAskedToStartIt) {
    using platform::PageDialog;
    struct Case {
        PageDialog dialog;
        bool clicked;
        std::vector<std::string> says;
        bool asked;
    };
    const std::vector<Case> cases = {
        {PageDialog::None, true, {"Check that the game is installed and starts"}, true},
        {PageDialog::LeavePage,
         true,
         {"Since its start button was pressed, the start page asks in a dialog of its own whether to leave "
          "it",
          "nothing was sent to the site and the game was not started",
          "The browser is left open with the dialog: answer it there, leaving the page to send the start"},
         false},
        {PageDialog::LeavePage, false, {"nothing was sent to the site"}, false},
        {PageDialog::Confirm,
         false,
         {"Since its start button was pressed, the start page shows a dialog (alert, confirm or prompt) that "
          "waits for an answer: the start waits with it",
          "nothing was sent to the site", "The browser is left open with the dialog"},
         false},
        {PageDialog::Alert,
         true,
         {"its page now shows a dialog (alert, confirm or prompt)", "may say why the game did not start",
          "The browser is left open with the dialog"},
         true},
        {PageDialog::None,
         false,
         {"The start button (an input named \"btnStart\") could not be pressed",
          "The browser is left open on the site's page"},
         false},
    };
    for (const Case& c : cases) {
        login::RunOutcome outcome = Ended(End::GameNotSeen, login::Stage::GameWait, 31);
        outcome.pageDialog = c.dialog;
        outcome.startClicked = c.clicked;
        const std::string text = login::RunFailureText(outcome, Request());
        EXPECT_TRUE(Holds(text,
                          "waiting for the game: the game client (horizons.exe) was not seen running "
                          "after 31 checks"))
            << text;
        for (const std::string& part : c.says) {
            EXPECT_TRUE(Holds(text, part)) << text;
        }
        EXPECT_EQ(Holds(text, "The site was asked to start it"), c.asked) << text;
    }
}

// A value the browser's connection could not carry was never sent: told as that, with what to do.
TEST(RunReport, AValueTheConnectionCannotCarryIsNamedAsTheCause) {
    login::RunOutcome outcome = Ended(End::StageGaveUp, login::Stage::Credentials, 31);
    outcome.failure = platform::RequestFailure::Unwritable;
    std::string text = login::RunFailureText(outcome, Request());
    EXPECT_TRUE(Holds(text, "signing in: a value ORVELIN had to send to the browser")) << text;
    EXPECT_TRUE(Holds(text, "so it was not sent; the run gave up after 31 attempts")) << text;
    EXPECT_TRUE(Holds(text, "Retype the password")) << text;
    EXPECT_FALSE(Holds(text, "hunter2")) << text;
}

TEST(RunReport, AForeignPageSaysWhereItWasAndThatNothingWasTyped) {
    login::RunOutcome outcome = Ended(End::StageGaveUp);
    // The host is the same as the site's and only the port differs, 19103 against 8642. That is
    // enough to make it another origin.
    outcome.foreignOrigin = "http://127.0.0.1:19103";
    std::string text = login::RunFailureText(outcome, Request());
    EXPECT_TRUE(
        Holds(text, "the page is on http://127.0.0.1:19103, not on the account site http://127.0.0.1:8642"))
        << text;
    EXPECT_TRUE(Holds(text, "nothing was typed there")) << text;
    // The notice is built from the outcome alone, without the request, so it names the page's
    // origin but not the account site it was compared with.
    EXPECT_EQ(login::AttemptNotice(outcome), "the page is on http://127.0.0.1:19103, so nothing is typed");
}

// The browser's error page: what the player needs comes first, in plain words, then the technical line.
TEST(RunReport, ASiteTheBrowserCouldNotReachIsToldWithTheReasonFirst) {
    struct Case {
        // Filled in the order address, browser error name, reason in plain words. The last two may
        // be empty.
        platform::LoadFailure failure;
        // Compared with the start of the message, so the plain explanation must come before the
        // technical line.
        std::string opens;
        std::string technical;
    };
    for (const Case& c : std::vector<Case>{
             {{"http://127.0.0.1:8642/", "net::ERR_CONNECTION_REFUSED",
               "nothing accepts connections at that address and port"},
              "The browser could not reach the account site 127.0.0.1:8642: nothing accepts connections at "
              "that address and port. Check the network connection; nothing was typed.\n\n",
              "signing in: no input named \"user\" on the page after 31 attempts; the browser shows its "
              "error "
              "page for http://127.0.0.1:8642/ (net::ERR_CONNECTION_REFUSED)."},
             {{"https://accounts.example.com/", "net::ERR_SOMETHING_NEW", ""},
              "The browser could not reach the account site accounts.example.com: the browser's error "
              "net::ERR_SOMETHING_NEW. Check",
              "error page for https://accounts.example.com/ (net::ERR_SOMETHING_NEW)."},
             {{"http://nowhere.invalid/", "", ""},
              "The browser could not reach the account site nowhere.invalid: the browser shows its error "
              "page. "
              "Check",
              "error page for http://nowhere.invalid/."}}) {
        login::RunOutcome outcome = Ended(End::StageGaveUp);
        outcome.loadFailure = c.failure;
        outcome.foreignOrigin = "chrome-error://chromewebdata";  // never said while the error page is known
        std::string text = login::RunFailureText(outcome, Request());
        EXPECT_EQ(text.rfind(c.opens, 0), 0u) << text;
        EXPECT_TRUE(Holds(text, c.technical)) << text;
        EXPECT_FALSE(Holds(text, "chromewebdata")) << text;
        EXPECT_FALSE(Holds(text, "a build of ORVELIN")) << text;
    }

    // No end, stage or attempt count is set, as for a run still going on; the notice needs the
    // load failure alone.
    login::RunOutcome going;
    going.loadFailure = platform::LoadFailure{"http://127.0.0.1:8642/", "net::ERR_INTERNET_DISCONNECTED",
                                              "this computer is not connected to a network"};
    EXPECT_EQ(login::AttemptNotice(going),
              "could not reach 127.0.0.1:8642: this computer is not connected to a network");
    // An outcome with nothing to tell gives an empty notice, not a general phrase.
    EXPECT_EQ(login::AttemptNotice(login::RunOutcome()), "");
}

// The run ends as soon as the site refused: the box says what to check and what the page said, and no
// attempts, as none was left to run.
TEST(RunReport, ALoginTheSiteRefusedSaysWhatToCheckAndWhatThePageSaid) {
    login::RunOutcome outcome = Ended(End::StageGaveUp, login::Stage::Character, 0);
    outcome.loginRefused = true;
    outcome.refusal = "The account name or the password is wrong.";
    outcome.pageTitle = "Horizons \xC2\xB7 account login";
    login::WebLoginRequest request = Request();
    request.username = "demo";
    std::string text = login::RunFailureText(outcome, request);
    EXPECT_EQ(
        text,
        "The account site did not accept the login for demo: check the account name and the password, "
        "then try again.\n\nThe site's page says: \"The account name or the password is wrong.\"\nThe "
        "page's title: \"Horizons \xC2\xB7 account login\"\n\nThe browser is left open on the site's page, "
        "so you can see what it shows.");
    EXPECT_FALSE(Holds(text, "hunter2"));
    EXPECT_FALSE(Holds(text, "attempt")) << text;
    EXPECT_EQ(login::AttemptNotice(outcome), "the site did not accept the login");

    // Its form shown again says it without words; a refusal that is the title is not said twice.
    outcome.refusal.clear();
    EXPECT_TRUE(Holds(login::RunFailureText(outcome, request),
                      "The site showed its login form again, with the password field empty."));
    outcome.refusal = outcome.pageTitle;
    EXPECT_FALSE(Holds(login::RunFailureText(outcome, request), "The page's title")) << text;
    request.username.clear();
    EXPECT_EQ(login::RunFailureText(outcome, request)
                  .rfind("The account site did not accept the login for an empty account name: check", 0),
              0u);
}

// A page that had finished loading is told by what it showed, and never with the advice to raise the
// timing delay, which only helps a page still loading.
TEST(RunReport, AStageThatGaveUpOnAFinishedPageSaysWhatThePageShowed) {
    struct Case {
        login::Stage stage;
        bool complete;
        std::string noCharacters;
        std::string says;
    };
    const Case cases[] = {
        {login::Stage::Character, true, "This account has no characters yet.",
         "The account site shows no characters for the account demo (its page says \"This account has no "
         "characters yet.\"), so there is none to choose."},
        {login::Stage::Character, true, "",
         "shows no character of that name: check that the name in Character is spelled as the site shows it"},
        {login::Stage::Start, true, "", "The site did not show its start page. Try again."},
        {login::Stage::Credentials, true, "", "is up and shows its login form."},
        {login::Stage::Start, false, "", "if the site is slow, raise the timing delay in SETTINGS"},
        {login::Stage::Credentials, false, "", "if the site is slow, raise the timing delay in SETTINGS"},
    };
    for (const Case& c : cases) {
        login::RunOutcome outcome = Ended(End::StageGaveUp, c.stage);
        outcome.pageComplete = c.complete;
        outcome.noCharacters = c.noCharacters;
        login::WebLoginRequest request = Request();
        request.username = "demo";
        std::string text = login::RunFailureText(outcome, request);
        EXPECT_TRUE(Holds(text, c.says)) << text;
        EXPECT_EQ(Holds(text, "timing delay"), !c.complete) << text;
        EXPECT_TRUE(Holds(text, "after 31 attempts")) << text;
    }
}

// Past the sign-in the credentials were sent: an unreachable site then does not claim nothing was typed.
TEST(RunReport, ASiteLostAfterTheSignInDoesNotSayNothingWasTyped) {
    login::RunOutcome outcome = Ended(End::StageGaveUp, login::Stage::Character, 1);
    outcome.loadFailure = platform::LoadFailure{"http://127.0.0.1:8642/characters",
                                                "net::ERR_CONNECTION_RESET", "the connection was reset"};
    std::string text = login::RunFailureText(outcome, Request());
    EXPECT_EQ(
        text.rfind("The browser could not reach the account site 127.0.0.1:8642: the connection was reset. "
                   "Check the network connection.\n\n",
                   0),
        0u)
        << text;
    EXPECT_FALSE(Holds(text, "nothing was typed")) << text;
}

// The cause, the browser's telling line as the browser layer picked it, and what to do for that cause.
TEST(RunReport, BrowserThatCannotStartGivesTheCauseItsErrorLineAndWhatToDoForIt) {
    struct Case {
        // Has the same shape as browserEnd above: how the start failed, then, after a colon and a
        // line break, the error line if there is one.
        std::string error;
        // Rows without an error line may give just the beginning of the cause. Rows with one need
        // the whole sentence and its full stop, because the check below joins the error line
        // straight onto it.
        std::string cause;
        std::string errorLine;  // empty: none is quoted
        std::string advice;
    };
    for (const Case& c : std::vector<Case>{
             {"the browser found no display to open its window on (it exited with status 1):\n"
              "[1:1:ERROR:ozone_platform_x11.cc:257] Missing X server or $DISPLAY\n",
              "Cause: the browser found no display to open its window on (it exited with status 1).",
              "[1:1:ERROR:ozone_platform_x11.cc:257] Missing X server or $DISPLAY", "DISPLAY (X11)"},
             {"the browser crashed (signal SIGSEGV):\nSegmentation fault\n",
              "Cause: the browser crashed (signal SIGSEGV).", "Segmentation fault",
              "Check that the browser starts when you run it yourself"},
             {"the browser was stopped (signal SIGSTOP) and did not answer within 4 s of its start; ORVELIN "
              "ended it",
              "Cause: the browser was stopped (signal SIGSTOP) and did not answer within 4 s of its start; "
              "ORVELIN ended it.",
              "", "If something stopped the browser"},
             {"the browser was stopped (signal SIGSTOP) before it opened its WebDriver BiDi port; ORVELIN "
              "ended it",
              "Cause: the browser was stopped (signal SIGSTOP) before it opened its WebDriver BiDi port", "",
              "If something stopped the browser"},
             {"another program took control of the browser before ORVELIN could (it refused ORVELIN's "
              "session: session not created: Maximum number of active sessions); ORVELIN ended the browser "
              "and typed nothing",
              "Cause: another program took control of the browser", "",
              "typed neither the account name nor the password"},
             {"no Chromium-family browser was found (set CHROME_PATH or put chromium on PATH)",
              "Cause: no Chromium-family browser was found", "", "Install a web browser"},
             {"no web browser was found: neither a Chromium-family browser nor Firefox (set CHROME_PATH or "
              "FIREFOX_PATH, or put chromium or firefox-esr on PATH)",
              "Cause: no web browser was found", "", "Install a web browser"}}) {
        login::RunOutcome outcome = Ended(End::BrowserNotStarted);
        outcome.browserError = c.error;
        std::string text = login::RunFailureText(outcome, Request());
        EXPECT_TRUE(Holds(text, "could not start a web browser")) << text;
        EXPECT_TRUE(Holds(text, c.cause)) << text;
        if (c.errorLine.empty()) {
            EXPECT_FALSE(Holds(text, "error line")) << text;
        } else {
            // Checks that the two lines are adjacent, not just present. For the crash row that is
            // "Cause: the browser crashed (signal SIGSEGV).", then on the next line "The browser's
            // error line: Segmentation fault", then a blank line; the colon of the input has
            // become a full stop.
            EXPECT_TRUE(Holds(text, c.cause + "\nThe browser's error line: " + c.errorLine + "\n\n")) << text;
        }
        EXPECT_TRUE(Holds(text, c.advice)) << text;
        // Compared in both directions: the two rows where no browser was found must advise
        // installing one, and a browser that was found but failed must not lead to that advice.
        EXPECT_EQ(Holds(text, "Install a web browser"), c.advice == "Install a web browser") << text;
    }
}

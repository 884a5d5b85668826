// What the player meets when something goes wrong: each failure is told in a message box of the
// program's own, the run ends within what its settings promise, and the exit status says how it ended.

#include <cstdlib>
#include <ostream>
#include <sstream>

#include "e2e/failures_fixture.h"

using namespace e2e;

TEST_F(Failures, NoBrowserIsToldAtOnceWithWhatToDo) {
    StartSite();
    Settings(kDefaults);
    // A "browser" that dies at start-up leaves its last words in the box.
    const fs::path fake = root.path() / "not-a-browser";
    WriteBytes(fake, "#!/bin/sh\necho 'first line' >&2\necho 'cannot open the display here' >&2\nexit 1\n");
    fs::permissions(fake, fs::perms::owner_all);
    struct Case {
        std::map<std::string, std::string> environment;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {{{"PATH", "/nonexistent"}, {"CHROME_PATH", ""}}, "no web browser was found"},
             {{{"CHROME_PATH", fake.string()}}, "The browser's error line: cannot open the display here"}}) {
        fs::remove(launcher / "OVlastused.hal");
        Open(c.environment);
        auto pressed = std::chrono::steady_clock::now();
        Keys({"Return"});
        std::string text = ReadAndCloseBox(15s);
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, 10s);  // no attempts were made
        EXPECT_TRUE(Holds(text, "could not start a web browser")) << text;
        EXPECT_TRUE(Holds(text, c.says)) << text;
        EXPECT_TRUE(Holds(text, "CHROME_PATH")) << text;
        ExpectEndWithStatus(1);
        ExpectOnlyTheLastUsedFileWritten();
        EXPECT_TRUE(OurBrowsers().empty());
    }
}

// Browsers that fail their start in each way there is: each is told as it happened, with the browser's
// line that names the cause and not the noise that came after it, and none is left behind.
TEST_F(Failures, ABrowserThatFailsItsStartIsToldAsItHappened) {
    StartSite();
    Settings(kDefaults);
    const std::string zygote = "[9:9:ERROR:content/zygote/zygote_linux.cc:662] write: Broken pipe (32)";
    struct Case {
        const char* name;
        std::string body;  // the fake browser's script after its first line
        std::vector<std::string> says;
        std::chrono::seconds within;
    };
    for (const Case& c : std::vector<Case>{
             {"crashes",
              "echo 'Segmentation fault' >&2; echo '" + zygote + "' >&2; kill -SEGV $$",
              {"Cause: the browser crashed (signal SIGSEGV).\nThe browser's error line: Segmentation fault\n",
               "Check that the browser starts when you run it yourself"},
              10s},
             // A real Chromium in a session that names a Wayland display but has no X server.
             {"no_display",
              "unset DISPLAY; export WAYLAND_DISPLAY=wayland-none XDG_SESSION_TYPE=tty; exec chromium \"$@\"",
              {"Cause: the browser found no display to open its window on (it exited with status 1).\n"
               "The browser's error line: ",
               "Start ORVELIN from your desktop session"},
              15s},
             {"stops",
              "kill -STOP $$",
              {"Cause: the browser was stopped (signal SIGSTOP) and did not answer within ",
               " s of its start; ORVELIN ended it.", "If something stopped the browser"},
              10s},
             // Busy all the while, so it shows life until the start's limit.
             {"never_answers",
              "while :; do :; done",
              {"Cause: the browser did not answer within 20 s of its start; ORVELIN ended it.",
               "If something stopped the browser"},
              30s}}) {
        SCOPED_TRACE(c.name);
        const fs::path fake = root.path() / c.name;
        WriteBytes(fake, "#!/bin/sh\n" + c.body + "\n");
        fs::permissions(fake, fs::perms::owner_all);
        Open({{"CHROME_PATH", fake.string()}});
        Keys({"Return"});
        std::string text = ReadAndCloseBox(c.within);
        EXPECT_TRUE(Holds(text, "could not start a web browser")) << text;
        for (const std::string& part : c.says) {
            EXPECT_TRUE(Holds(text, part)) << text;
        }
        EXPECT_FALSE(Holds(text, "zygote")) << text;
        EXPECT_FALSE(Holds(text, "Install a web browser")) << text;
        ExpectEndWithStatus(1);
        EXPECT_TRUE(WaitUntil([&] { return OurBrowsers().empty(); }, 5s));
    }
}

// The site's refusal is what the player reads first, as soon as the site has answered, wherever its page
// shows it: on a page of its own, or only in a paragraph of the login page shown again under its usual
// title. None of a stage's 31 attempts is waited for.
TEST_F(Failures, WrongPasswordOpensTheBoxWithTheSitesRefusalAsSoonAsItAnswers) {
    Settings(kDefaults);
    password = "not the password";
    struct Case {
        std::vector<std::string> site;
        std::string says;
    };
    for (const Case& c :
         {Case{{}, "The site's page says: \"Login failed\""},
          Case{{"--refusal-in-body"},
               "The site's page says: \"The account name or the password is wrong.\"\nThe page's title: "
               "\"Horizons \xC2\xB7 account login\""}}) {
        site.Stop();
        StartSite(c.site);
        Open();
        Keys({"Return"});
        std::string text = ReadAndCloseBox(40s);
        EXPECT_TRUE(
            Opens(text,
                  "The account site did not accept the login for demo: check the account name and the "
                  "password, then try again.\n\n" +
                      c.says))
            << text;
        EXPECT_FALSE(Holds(text, "attempt")) << text;
        EXPECT_FALSE(Holds(text, password));
        ExpectEndWithStatus(1);
        ExpectOnlyTheLastUsedFileWritten();
        EXPECT_FALSE(OurBrowsers().empty());  // left open on the site's page
        // The run went no further than the site's answer.
        const std::string log = ReadBytes(root.path() / "site.log");
        EXPECT_TRUE(Holds(log, "login refused: wrong password")) << log;
        EXPECT_FALSE(Holds(log, "/start")) << log;
        for (pid_t pid : OurBrowsers()) {
            kill(pid, SIGTERM);
        }
        WaitUntil([&] { return OurBrowsers().empty(); }, 5s);
    }
}

// A character stage that gives up on a character page that had finished loading says what the page
// showed: the account has no characters, or none of that name; never that the site may be slow.
TEST_F(Failures, ACharacterNotOnTheFinishedPageIsToldByWhatThePageShowed) {
    Settings("0\r\n2\r\n0\r\n0\r\n1\r\n");
    struct Case {
        std::string characters;  // the account's on the site
        std::string character;   // the one typed
        std::string says;
    };
    for (const Case& c : {Case{"", kCharacter,
                               "The account site shows no characters for the account demo (its page says "
                               "\"This account has no characters yet.\"), so there is none to choose."},
                          Case{std::string(kCharacter) + ",Sidekick", "Nobody",
                               "shows no character of that name: check that the name in Character is spelled "
                               "as the site shows it"}}) {
        site.Stop();
        WriteBytes(game / "accounts.txt",
                   std::string(kAccount) + "\t" + kPassword + "\t" + c.characters + "\n");
        StartSite();
        character = c.character;
        Open();
        Keys({"Return"});
        std::string text = ReadAndCloseBox(40s);
        EXPECT_TRUE(Holds(text, c.says)) << text;
        EXPECT_TRUE(Holds(text,
                          "choosing the character: no element on the page begins with the character's "
                          "name \"" +
                              c.character + "\" after 3 attempts."))
            << text;
        EXPECT_FALSE(Holds(text, "timing delay")) << text;
        ExpectEndWithStatus(1);
        for (pid_t pid : OurBrowsers()) {
            kill(pid, SIGTERM);
        }
        WaitUntil([&] { return OurBrowsers().empty(); }, 5s);
    }
}

// A site address where nothing listens (the site is not running), and one the site sends on to a name
// that cannot be looked up (the tests' network has no name server): the browser's error page is told as
// the site not reached, with nothing typed, at the first attempt: the others cannot bring the site back.
TEST_F(Failures, ASiteTheBrowserCannotReachIsToldAsThatNotAsAnotherSite) {
    Settings("0\r\n4\r\n0\r\n0\r\n1\r\n");
    struct Case {
        std::vector<std::string> site;  // none: no site at all
        std::string opens;
    };
    for (const Case& c : std::vector<Case>{
             {{},
              "The browser could not reach the account site " + std::string(ORVELIN_SITE_ADDRESS) +
                  ": nothing accepts connections at that address and port."},
             {{"--redirect-to", "http://nowhere.invalid/"},
              "The browser could not reach the account site nowhere.invalid: "}}) {
        site.Stop();
        if (!c.site.empty()) {
            StartSite(c.site);
        }
        Open();
        Keys({"Return"});
        std::string text = ReadAndCloseBox(40s);
        EXPECT_TRUE(Opens(text, c.opens)) << text;
        EXPECT_TRUE(Holds(text, ". Check the network connection; nothing was typed.\n")) << text;
        EXPECT_TRUE(Holds(text, "signing in: no input named \"user\" on the page after 1 attempt;")) << text;
        EXPECT_FALSE(Holds(text, "chromewebdata")) << text;
        EXPECT_FALSE(Holds(text, "a build of ORVELIN")) << text;
        ExpectEndWithStatus(1);
        ExpectOnlyTheLastUsedFileWritten();
        for (pid_t pid : OurBrowsers()) {
            kill(pid, SIGTERM);
        }
        WaitUntil([&] { return OurBrowsers().empty(); }, 5s);
    }
}

// The site sends the browser to another server on another port of its own host: that is another origin,
// so the account name and password are never typed there, and the box says where the page was.
TEST_F(Failures, ASiteThatSendsTheBrowserToAnotherPortGetsNothingTypedThere) {
    const fs::path otherOut = root.path() / "other.out";
    const fs::path otherLog = root.path() / "other.log";
    Program other(ORVELIN_SITE_PROGRAM,
                  {"--port", "0", "--accounts", (game / "accounts.txt").string(), "--game-dir", game.string(),
                   "--log", otherLog.string()},
                  root.path(), commonEnvironment, otherOut.string());
    std::string origin;
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::string said = ReadBytes(otherOut);
            size_t at = said.find("http://127.0.0.1:");
            if (at == std::string::npos || said.find('/', at + 7) == std::string::npos) {
                return false;
            }
            origin = said.substr(at, said.find('/', at + 7) - at);
            return true;
        },
        10s))
        << ReadBytes(otherOut);
    StartSite({"--redirect-to", origin + "/"});
    Settings("0\r\n2\r\n0\r\n0\r\n1\r\n");
    Open();
    Keys({"Return"});
    std::string text = ReadAndCloseBox(40s);
    EXPECT_TRUE(Holds(text, "signing in: the page is on " + origin + ", not on the account site http://" +
                                ORVELIN_SITE_ADDRESS + ", after 3 attempts."))
        << text;
    EXPECT_TRUE(Holds(text, "nothing was typed there")) << text;
    ExpectEndWithStatus(1);
    ExpectOnlyTheLastUsedFileWritten();
    // The other server showed its login form and was sent nothing.
    const std::string log = ReadBytes(otherLog);
    EXPECT_TRUE(Holds(log, "GET / 200")) << log;
    EXPECT_FALSE(Holds(log, "POST")) << log;
    EXPECT_FALSE(Holds(log, "login")) << log;
    other.Stop();
}

TEST_F(Failures, SiteWithoutItsFormEndsWithinTheBudgetAndSaysSo) {
    StartSite({"--no-form"});
    Settings(kDefaults);
    Open();
    auto pressed = std::chrono::steady_clock::now();
    Keys({"Return"});
    std::string box = WaitForOtherWindow(orvelin.pid(), main, 60s);
    auto took = std::chrono::steady_clock::now() - pressed;
    ASSERT_FALSE(box.empty());
    // 18.25 s of pauses, plus the browser's start and the page loads.
    EXPECT_GE(took, 18s);
    EXPECT_LT(took, 30s);
    std::string text = MessageBoxText(box);
    EXPECT_TRUE(Holds(text, "signing in: no input named \"user\" on the page after 31 attempts.")) << text;
    Focus(box);
    Keys({"Return"});
    ExpectEndWithStatus(1);
    ExpectOnlyTheLastUsedFileWritten();
    EXPECT_FALSE(OurBrowsers().empty());
}

// A stopped browser costs the run nothing beyond its pauses: no request waits for it.
TEST_F(Failures, StoppedBrowserEndsTheRunWithinItsPauseBudget) {
    ASSERT_NO_FATAL_FAILURE(StartRunThatGoesOnTrying());
    for (pid_t pid : OurBrowsers()) {
        kill(pid, SIGSTOP);
    }
    auto stopped = std::chrono::steady_clock::now();
    std::string box = WaitForOtherWindow(orvelin.pid(), main, 60s);
    auto took = std::chrono::steady_clock::now() - stopped;
    ASSERT_FALSE(box.empty());
    // The stage's 31 failed attempts pause 15.5 s at most.
    EXPECT_LT(took, 15500ms + 2s);
    std::string text = MessageBoxText(box);
    EXPECT_TRUE(Holds(text, "choosing the character: the browser no longer answers")) << text;
    Focus(box);
    Keys({"Return"});
    ExpectEndWithStatus(1);
    ExpectOnlyTheLastUsedFileWritten();
}

// A browser that crashes while the run waits on it: the run stops at once and says so, and does not
// say that the browser is left open, as nothing is.
TEST_F(Failures, ABrowserThatCrashesDuringTheRunIsToldAsGone) {
    ASSERT_NO_FATAL_FAILURE(StartRunThatGoesOnTrying());
    // The browser itself, not its helpers (which name their type) nor its keeper (which has its command
    // line too).
    for (pid_t pid : OurBrowsers()) {
        std::string arguments = ReadBytes("/proc/" + std::to_string(pid) + "/cmdline");
        if (!Holds(arguments, "--type=") && !Holds(arguments, "orvelin-browser-keeper")) {
            kill(pid, SIGSEGV);
        }
    }
    auto crashed = std::chrono::steady_clock::now();
    std::string text = ReadAndCloseBox(30s);
    // No attempt waits for a browser that has gone: the box comes before the stage's 31 pauses would end.
    EXPECT_LT(std::chrono::steady_clock::now() - crashed, 8s);
    EXPECT_TRUE(
        Holds(text,
              "choosing the character: the browser crashed (signal SIGSEGV), so the page could not be "
              "searched; the run gave up after "))
        << text;
    EXPECT_TRUE(Holds(text, "No browser is left open.")) << text;
    EXPECT_FALSE(Holds(text, "left open on the site's page")) << text;
    EXPECT_FALSE(Holds(text, "no longer answers")) << text;
    EXPECT_FALSE(Holds(text, "crashpad")) << text;
    ExpectEndWithStatus(1);
    ExpectOnlyTheLastUsedFileWritten();
    EXPECT_TRUE(WaitUntil([&] { return OurBrowsers().empty(); }, 10s));
}

// What befalls the site's page while the run goes on trying, done to the page's own process while the
// browser runs on: the box says that, rather than that the browser no longer answers.
struct PageFault {
    const char* name;
    int signal;
    const char* told;
    const char* toDo;
};

void PrintTo(const PageFault& fault, std::ostream* out) { *out << fault.name; }

class PageFaults : public Failures, public testing::WithParamInterface<PageFault> {};

TEST_P(PageFaults, AreToldByTheirCause) {
    ASSERT_NO_FATAL_FAILURE(StartRunThatGoesOnTrying());
    for (pid_t pid : OurBrowsers()) {
        if (Holds(ReadBytes("/proc/" + std::to_string(pid) + "/cmdline"), "--type=renderer")) {
            kill(pid, GetParam().signal);
        }
    }
    std::string text = ReadAndCloseBox(60s);
    EXPECT_TRUE(Holds(text, std::string("choosing the character: ") + GetParam().told)) << text;
    EXPECT_TRUE(Holds(text, ", so the page could not be searched; the run gave up after 31 attempts."))
        << text;
    EXPECT_TRUE(Holds(text, GetParam().toDo)) << text;
    EXPECT_TRUE(Holds(text, "The browser is left open on the site's page")) << text;
    EXPECT_FALSE(Holds(text, "no longer answers")) << text;
    ExpectEndWithStatus(1);
    ExpectOnlyTheLastUsedFileWritten();
}

INSTANTIATE_TEST_SUITE_P(
    Page, PageFaults,
    testing::Values(
        PageFault{"crashed", SIGKILL,
                  "the site's page crashed in the browser (the browser's process for the page ended)",
                  "close other programs first"},
        // A page whose process is stopped answers nothing while the browser does, as a page
        // whose script loops.
        PageFault{
            "hung", SIGSTOP,
            "the site's page did not answer within a request's time limit (it is busy, or its script hangs)",
            "if the site's page keeps hanging, try again later"}),
    [](const testing::TestParamInfo<PageFault>& info) { return info.param.name; });

// The game starts but the character's name is too long to be a file name: no template, a box that says
// so, and an exit status that says the login did not finish. The character box takes no more than it
// shows when typed into, so the name comes from the last-used file.
TEST_F(Failures, TemplateThatCannotBeSavedIsToldAndEndsWithStatusOne) {
    character = std::string(300, 'H');
    WriteBytes(game / "accounts.txt", std::string(kAccount) + "\t" + kPassword + "\t" + character + "\n");
    WriteBytes(launcher / "OVlastused.hal", std::string(kAccount) + "\r\n" + character + "\r\n");
    StartSite();
    Settings("0\r\n30\r\n0\r\n0\r\n1\r\n");
    StartOrvelin();
    main = MainWindow();
    ASSERT_FALSE(main.empty());
    Keys({"Tab", "Tab", "Tab", "Tab"});
    Type(password);
    Keys({"Return"});
    std::string text = ReadAndCloseBox(60s);
    EXPECT_TRUE(Holds(text, "The game was started, but ORVELIN could not save the prefs template")) << text;
    EXPECT_TRUE(Holds(text, "File name too long")) << text;
    ExpectEndWithStatus(1);
    EXPECT_NE(ReadBytes(game / "client.log").find("started"), std::string::npos);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(launcher)) {
        files.push_back(entry.path().filename());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"OV.ini", "OVlastused.hal"}));
}

TEST_F(Failures, ExpressLoginOfAWindowsGameWithoutWineSaysSoAndStaysOpen) {
    Settings("1500\r\n30\r\n0\r\n1\r\n1\r\n");
    WriteBytes(launcher / "Hero.def", " \tstring userName = \"demo\"\r\n\tstring password = \"\"\r\n");
    WriteBytes(game / "horizons.exe", std::string("MZ") + std::string(126, '\0'));
    const std::string prefsBefore = ReadBytes(game / "ClientPrefs.def");
    Open({{"PATH", "/nonexistent"}});
    Keys({"Tab", "Tab", "space"});  // past SETTINGS to "Express  Login"
    std::string text = ReadAndCloseBox(15s);
    EXPECT_TRUE(Holds(text, "horizons.exe")) << text;
    EXPECT_TRUE(Holds(text, "Wine")) << text;
    EXPECT_FALSE(Holds(text, kPassword));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(orvelin.Running());  // the dialog stays, so the player can mend it and try again
    EXPECT_EQ(ReadBytes(game / "ClientPrefs.def"), prefsBefore);
    EXPECT_FALSE(fs::exists(launcher / "OVlastused.hal"));
    Focus(main);
    Keys({"Escape"});
    ExpectEndWithStatus(2);
}

// Under a real window manager the browser must not cover the dialog's progress and Cancel while the run
// waits; once the run is over the dialog is stacked as usual again.
TEST_F(Failures, UnderAWindowManagerTheDialogStaysAboveTheBrowserDuringTheRun) {
    // A display of its own, so the window manager changes nothing for the other tests.
    const fs::path xvfbOut = root.path() / "xvfb.out";
    Program xvfb("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
                 root.path(), {}, xvfbOut.string());
    // The number comes on a line of its own; whatever else Xvfb says is on the same output.
    auto displayNumber = [&] {
        std::istringstream lines(ReadBytes(xvfbOut));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                return line;
            }
        }
        return std::string();
    };
    ASSERT_TRUE(WaitUntil([&] { return !displayNumber().empty(); }, 10s)) << ReadBytes(xvfbOut);
    const std::string display = ":" + displayNumber();
    struct DisplayBack {
        std::string outer = std::getenv("DISPLAY");
        ~DisplayBack() { setenv("DISPLAY", outer.c_str(), 1); }
    } displayBack;
    setenv("DISPLAY", display.c_str(), 1);
    Program wm("/usr/bin/openbox", {}, root.path(), {}, (root.path() / "openbox.out").string());
    // A busy machine (the whole suite at once) can take its time to start a window manager.
    ASSERT_TRUE(WaitUntil(WindowManagerRunning, 30s)) << ReadBytes(root.path() / "openbox.out");

    StartSite({"--no-form"});
    Settings("1500\r\n8\r\n0\r\n0\r\n1\r\n");
    Open();
    Keys({"Return"});
    std::string browser;
    ASSERT_TRUE(WaitUntil([&] { return !(browser = VisibleWindowOfClass("chromium")).empty(); }, 20s));
    std::this_thread::sleep_for(1500ms);  // the browser has mapped and raised itself by now
    const std::vector<std::string> stack = StackingOrder();
    auto place = [&](const std::string& window) {
        return std::find(stack.begin(), stack.end(), window) - stack.begin();
    };
    ASSERT_LT(place(browser), stack.end() - stack.begin());
    ASSERT_LT(place(main), stack.end() - stack.begin());
    EXPECT_GT(place(main), place(browser)) << "the browser covers the dialog";

    std::string box = WaitForOtherWindow(orvelin.pid(), main, 30s);
    ASSERT_FALSE(box.empty());
    EXPECT_FALSE(Holds(WindowState(main), "_NET_WM_STATE_ABOVE")) << WindowState(main);
    Focus(box);
    Keys({"Return"});
    ExpectEndWithStatus(1);
}

// The web login on Firefox, over WebDriver BiDi: what it does on Chromium it does here, and a session that
// another program took first gets nothing typed.

#include <sys/stat.h>

#include "e2e/failures_fixture.h"

using namespace e2e;

namespace {

class OnFirefox : public Failures {
protected:
    void SetUp() override {
        Failures::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!fs::exists(kFirefox)) {
            GTEST_SKIP() << "needs Debian's firefox-esr";
        }
        browserEnvironment = {{"CHROME_PATH", ""}, {"FIREFOX_PATH", kFirefox}};
    }

    // The profile folders of our browsers that are still there.
    std::vector<fs::path> Profiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(BrowserFolder())) {
            if (entry.path().filename().string().rfind("orvelin-browser-", 0) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    static inline const char* const kFirefox = "/usr/bin/firefox-esr";
};

}  // namespace

TEST_F(OnFirefox, WebLoginCapturesTheTemplateAndClosesTheBrowser) {
    StartSite();
    Settings("0\r\n30\r\n0\r\n0\r\n1\r\n");
    Open();
    Keys({"Return"});
    // The run's captions are Chromium's.
    EXPECT_TRUE(WaitUntil([&] { return Holds(WindowName(main), "attempt 1 of 31"); }, 30s))
        << WindowName(main);
    // Its profile is the player's alone while the browser runs.
    ASSERT_TRUE(WaitUntil([&] { return !Profiles().empty(); }, 20s));
    struct stat info {};
    ASSERT_EQ(stat(Profiles().front().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_TRUE(orvelin.WaitForExit(60s)) << ReadBytes(root.path() / "orvelin.out");
    EXPECT_EQ(orvelin.status(), 0) << ReadBytes(root.path() / "orvelin.out");
    std::string capturedTemplate = ReadBytes(launcher / "Hero.def");
    EXPECT_NE(capturedTemplate.find(" \tstring userName = \"demo\"\r\n"), std::string::npos)
        << capturedTemplate;
    EXPECT_EQ(capturedTemplate.find(kPassword), std::string::npos);
    EXPECT_NE(ReadBytes(game / "client.log").find("started"), std::string::npos);
    // "Close IE on Launch" closed it, and its keeper removed the profile.
    EXPECT_TRUE(WaitUntil([&] { return OurBrowsers().empty(); }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return Profiles().empty(); }, 10s));
    EXPECT_EQ(ReadBytes(root.path() / "site.log").find(kPassword), std::string::npos);
}

TEST_F(OnFirefox, ARunThatGivesUpLeavesTheBrowserOpenAndSaysWhere) {
    StartSite();
    Settings("0\r\n2\r\n0\r\n0\r\n1\r\n");
    character = "Nobody";
    Open();
    Keys({"Return"});
    std::string text = ReadAndCloseBox(60s);
    EXPECT_TRUE(Holds(text, "choosing the character")) << text;
    EXPECT_TRUE(Holds(text, "The browser is left open")) << text;
    ExpectEndWithStatus(1);
    ExpectOnlyTheLastUsedFileWritten();
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(OurBrowsers().empty());
    EXPECT_FALSE(Profiles().empty());
}

TEST_F(OnFirefox, AStoppedBrowserEndsTheRunWithinItsPauseBudget) {
    ASSERT_NO_FATAL_FAILURE(StartRunThatGoesOnTrying());
    for (pid_t pid : OurBrowsers()) {
        kill(pid, SIGSTOP);
    }
    auto stopped = std::chrono::steady_clock::now();
    std::string box = WaitForOtherWindow(orvelin.pid(), main, 60s);
    ASSERT_FALSE(box.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 15500ms + 2s);
    std::string text = MessageBoxText(box);
    EXPECT_TRUE(Holds(text, "choosing the character: the browser no longer answers")) << text;
    Focus(box);
    Keys({"Return"});
    ExpectEndWithStatus(1);
}

// Another program on the computer connects the moment the browser announces its port and takes the one
// session there is: the password goes nowhere, the browser is ended, and the box says what happened.
TEST_F(OnFirefox, ABrowserThatAnotherProgramTookControlOfGetsNothingTyped) {
    StartSite();
    Settings(kDefaults);
    browserEnvironment["FIREFOX_PATH"] = ORVELIN_SESSION_TAKER;
    commonEnvironment["TAKER_BROWSER"] = kFirefox;
    Open();
    Keys({"Return"});
    std::string text = ReadAndCloseBox(40s);
    EXPECT_TRUE(Holds(text, "could not start a web browser")) << text;
    EXPECT_TRUE(Holds(text, "another program took control of the browser")) << text;
    EXPECT_TRUE(Holds(text, "typed neither the account name nor the password")) << text;
    ExpectEndWithStatus(1);
    const std::string log = ReadBytes(root.path() / "site.log");
    EXPECT_EQ(log.find(kPassword), std::string::npos);
    // The browser never went to the site at all.
    EXPECT_EQ(log.find("GET "), std::string::npos) << log;
    EXPECT_EQ(log.find("POST "), std::string::npos) << log;
    EXPECT_TRUE(WaitUntil([&] { return OurBrowsers().empty(); }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return Profiles().empty(); }, 10s));
}

TEST_F(OnFirefox, ABrowserThatCrashesDuringTheRunIsToldAsGone) {
    ASSERT_NO_FATAL_FAILURE(StartRunThatGoesOnTrying());
    // Firefox itself, not its keeper, which has its command line too.
    for (pid_t pid : OurBrowsers()) {
        if (!Holds(ReadBytes("/proc/" + std::to_string(pid) + "/cmdline"), "orvelin-browser-keeper")) {
            kill(pid, SIGSEGV);
        }
    }
    auto crashed = std::chrono::steady_clock::now();
    std::string text = ReadAndCloseBox(30s);
    EXPECT_LT(std::chrono::steady_clock::now() - crashed, 8s);
    EXPECT_TRUE(Holds(text, "choosing the character: the browser crashed (signal SIGSEGV)")) << text;
    EXPECT_TRUE(Holds(text, "No browser is left open.")) << text;
    EXPECT_FALSE(Holds(text, "no longer answers")) << text;
    ExpectEndWithStatus(1);
    EXPECT_TRUE(WaitUntil([&] { return OurBrowsers().empty(); }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return Profiles().empty(); }, 10s));
}

// Firefox's own error page is told as Chromium's is: the site not reached, in plain words, nothing typed.
TEST_F(OnFirefox, ASiteTheBrowserCannotReachIsToldAsThat) {
    Settings("0\r\n4\r\n0\r\n0\r\n1\r\n");
    Open();
    Keys({"Return"});
    std::string text = ReadAndCloseBox(40s);
    EXPECT_TRUE(Opens(text, "The browser could not reach the account site " +
                                std::string(ORVELIN_SITE_ADDRESS) +
                                ": nothing accepts connections at that address and port."))
        << text;
    EXPECT_TRUE(Holds(text, ". Check the network connection; nothing was typed.\n")) << text;
    EXPECT_TRUE(Holds(text, "after 1 attempt;")) << text;
    EXPECT_FALSE(Holds(text, "about:neterror")) << text;
    ExpectEndWithStatus(1);
    ExpectOnlyTheLastUsedFileWritten();
}

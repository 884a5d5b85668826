#include "login/web_login.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

#include "browser/browser_automation.h"
#include "fakes/fake_services.h"

using fakes::FakeNode;
using fakes::FakePage;
using fakes::Input;
using fakes::MakePage;
using fakes::Tag;

namespace {

using Strings = std::vector<std::string>;
using Pauses = std::vector<uint32_t>;

FakeNode Character(const std::string& name) { return Tag("DIV").Text(name).Label(name); }

// One page with everything every stage looks for; the character sits inside a container.
std::shared_ptr<FakePage> WholeSite() {
    return MakePage(
        {Tag("HTML", {Tag("BODY", {Tag("FORM", {Input("text", "user").Label("user"),
                                                Input("password", "pass").Label("pass"),
                                                Input("submit", "go").Label("go")}),
                                   Tag("DIV", {Tag("SPAN").Text("Characters"), Character("Hero")}),
                                   Input("button", "btnStart").Label("start")})})});
}

// The fake runtime, with the window the run opens scripted from its creation: its readiness reads and
// its page, which is built again at every pause so a page can change while the run waits.
class ScriptedSite : public platform::AutomationRuntime {
public:
    explicit ScriptedSite(fakes::FakeAutomation& world) : m_world(world) {}

    bool Initialize() override { return m_world.Initialize(); }
    void Uninitialize() override { m_world.Uninitialize(); }
    bool CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) override {
        bool made = m_world.CreateBrowser(browser);
        if (made) {
            m_world.LastWindow()->readyStates = readyStates;
            Refresh();
        }
        return made;
    }
    bool CreateShellWindows(std::unique_ptr<platform::ShellWindows>& windows) override {
        return m_world.CreateShellWindows(windows);
    }
    std::string CreateBrowserError() const override { return m_world.CreateBrowserError(); }
    void Refresh() {
        if (auto window = m_world.LastWindow()) {
            window->page = page();
            window->locationName = window->page->title;
        }
    }

    std::vector<int32_t> readyStates{platform::kReadyStateComplete};
    std::function<std::shared_ptr<FakePage>()> page = WholeSite;

private:
    fakes::FakeAutomation& m_world;
};

class Observer : public login::RunObserver {
public:
    void Attempt(login::Stage stage, int32_t attempt, int32_t attempts, const std::string& notice) override {
        seen.push_back(std::string(login::StageDescription(stage)) + " " + std::to_string(attempt) + "/" +
                       std::to_string(attempts));
        notices.push_back(notice);
        if (cancelAt && seen.size() >= *cancelAt) {
            cancel = true;
        }
    }
    bool CancelRequested() override { return cancel; }
    void Waiting(const std::string& what) override { waiting.push_back(what); }

    Strings seen;
    Strings waiting;  // what each pause that is no failed attempt's waits for
    Strings notices;  // one per attempt
    std::optional<size_t> cancelAt;
    bool cancel = false;
};

class WebLoginTest : public ::testing::Test {
protected:
    WebLoginTest() : site(fake.browsers) {
        fake.automation = &site;
        request.siteAddress = "accounts.example:8642";
        request.username = "acc";
        request.password = "pw";
        request.character = "Hero";
        request.timingDelay = 1500;
        request.retries = 30;
        request.closeBrowser = 1;
        request.isGameRunning = [this] { return ++gamePolls >= gameFoundAtPoll; };
        request.captureCharacterPrefs = [this] {
            // The browser must already be closed when the template is written.
            browserClosedAtCapture = world().windows.at(0)->quits == 1;
            ++captures;
        };
        fake.clock.onSleep = [this](uint32_t ms) {
            if (ms == 500) {
                ++failedAttempts;
            }
            site.Refresh();
        };
    }

    fakes::FakeAutomation& world() { return fake.browsers; }
    bool Clicked(const std::string& label) const {
        const Strings& a = fake.browsers.actions;
        return std::find(a.begin(), a.end(), "Click " + label) != a.end();
    }
    int Count(const std::string& action) const {
        const Strings& a = fake.browsers.actions;
        return static_cast<int>(std::count(a.begin(), a.end(), action));
    }
    int PausesOf(uint32_t ms) const {
        const auto& p = fake.clock.pauses;
        return static_cast<int>(std::count(p.begin(), p.end(), ms));
    }

    // Records the run's waits: every pause, a run of looks of 10 ms or less after the same action summed
    // into the one wait it makes, so that the list reads as the run's schedule.
    void RecordWaits() {
        fake.clock.onSleep = [this](uint32_t ms) {
            const std::string after = world().actions.empty() ? "" : world().actions.back();
            const bool look = ms > 0 && ms <= 10;
            if (look && lookingAfter == after) {
                waits.back() += ms;
            } else {
                waits.push_back(ms);
                waitAfter.push_back(after);
            }
            lookingAfter = look ? std::optional<std::string>(after) : std::nullopt;
            site.Refresh();
        };
    }

    login::RunOutcome Run() {
        platform::Services services = fake.services();
        browser::BrowserAutomation automation(services, "dummy string");
        return login::RunWebLogin(automation, fake.clock, request, &observer);
    }

    fakes::FakeServices fake;
    ScriptedSite site;
    login::WebLoginRequest request;
    Observer observer;
    int gamePolls = 0;
    int gameFoundAtPoll = 1;
    int captures = 0;
    int failedAttempts = 0;
    bool browserClosedAtCapture = false;
    Pauses waits;
    Strings waitAfter;  // the last action before each wait
    std::optional<std::string> lookingAfter;
};

}  // namespace

TEST_F(WebLoginTest, EveryStageAtOnceThenTheGameIsFound) {
    // The games already running are noted once, after the last credential and before the start button.
    Strings notedAfter;
    int pollsWhenNoted = -1;
    request.noteGamesBeforeStart = [&] {
        notedAfter.push_back(world().actions.back());
        pollsWhenNoted = gamePolls;
        return 2;
    };
    const login::RunOutcome outcome = Run();
    EXPECT_EQ(notedAfter, Strings{"Click pass"});
    EXPECT_EQ(pollsWhenNoted, 0);
    EXPECT_EQ(outcome.gamesBeforeStart, 2);
    const auto& window = world().windows.at(0);
    ASSERT_EQ(window->navigations.size(), 1u);
    EXPECT_EQ(window->navigations[0].url, "accounts.example:8642");
    EXPECT_EQ(window->navigations[0].arguments.flags, 0);
    EXPECT_FALSE(window->navigations[0].arguments.postData.has_value());

    // Each input is filled, selected and clicked, the submit and start buttons with an empty value; the
    // character is only clicked. The input named "submit" is missing, which costs nothing.
    Strings expected = {"PutVisible browser1 true",
                        "Navigate browser1 accounts.example:8642",
                        "PutValue user acc",
                        "Select user",
                        "Click user",
                        "PutValue pass pw",
                        "Select pass",
                        "Click pass",
                        "PutValue go ",
                        "Select go",
                        "Click go",
                        "Click Hero",
                        "PutValue user acc",
                        "Select user",
                        "Click user",
                        "PutValue pass pw",
                        "Select pass",
                        "Click pass",
                        "PutValue start ",
                        "Select start",
                        "Click start",
                        "Quit browser1"};
    EXPECT_EQ(world().actions, expected);
    EXPECT_EQ(fake.clock.pauses, (Pauses{2500, 5500}));
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(browserClosedAtCapture);
    EXPECT_EQ(observer.seen, (Strings{"signing in 1/31", "submitting 1/31", "choosing the character 1/31",
                                      "starting the game 1/31", "waiting for the game 1/31"}));
}

// The caption says what a pause waits for, and for how long, as it begins.
TEST_F(WebLoginTest, EachPauseTheSettingsAskForIsToldAsItBegins) {
    Strings toldAtPause;
    fake.clock.onSleep = [&](uint32_t ms) {
        if (ms == 2500 || ms == 5500) {
            toldAtPause.push_back(observer.waiting.empty() ? "" : observer.waiting.back());
        }
        site.Refresh();
    };
    Run();
    EXPECT_EQ(toldAtPause,
              (Strings{"waiting 2.5 s for the account site's page, as the settings ask",
                       "signed in; waiting 5.5 s for the characters page, as the settings ask"}));
    request.timingDelay = 0;
    observer = Observer();
    Run();
    EXPECT_EQ(observer.waiting,
              (Strings{"waiting 1 s for the account site's page, as the settings ask",
                       "signed in; waiting 4 s for the characters page, as the settings ask"}));
}

// A page that never completes shows where the readiness waits are: each looks every 10 ms for 250 ms.
// They follow the navigation and stages 1 to 3 (stage 1's after its last input), never stage 4.
TEST_F(WebLoginTest, ReadinessWaitsFollowNavigationAndStagesOneToThree) {
    site.readyStates = {3};
    site.page = [] {
        return MakePage({Input("text", "user").Label("user"), Input("password", "pass").Label("pass"),
                         Input("button", "submit").Label("named submit"), Input("submit", "go").Label("go"),
                         Character("Hero"), Input("button", "btnStart").Label("start")});
    };
    RecordWaits();
    Run();
    EXPECT_EQ(waits, (Pauses{250, 2500, 250, 250, 5500, 250}));
    for (uint32_t p : fake.clock.pauses) {
        EXPECT_TRUE(p == 10 || p == 2500 || p == 5500) << p;
    }
    EXPECT_EQ(waitAfter,
              (Strings{"Navigate browser1 accounts.example:8642", "Navigate browser1 accounts.example:8642",
                       "Click named submit", "Click go", "Click go", "Click Hero"}));
    EXPECT_EQ(captures, 1);
}

// A click that sends the page elsewhere waits for it in the browser no longer than the wait that comes
// next would: the readiness check's 250 ms, or the pause after the submit stage, which then counts from
// the click; the start page is not waited for. The time a click took counts into the readiness check
// after it. So the pauses and the clicks together never last longer than the pauses alone.
TEST_F(WebLoginTest, ClicksFollowTheirPageOnlyWithinTheWaitAfterThem) {
    site.readyStates = {3};
    struct Case {
        uint32_t submitTakes, characterTakes;
        Pauses pauses;
    };
    const Case cases[] = {
        {0, 0, {250, 2500, 250, 250, 5500, 250}},
        {700, 249, {250, 2500, 250, 4800, 1}},
        {6000, 250, {250, 2500, 250, 0}},
        {100, 30, {250, 2500, 250, 150, 5400, 220}},
    };
    for (const Case& c : cases) {
        world().actions.clear();
        waits.clear();
        waitAfter.clear();
        RecordWaits();
        std::vector<std::pair<std::string, std::optional<uint32_t>>> limits;
        world().onAction = [&](const std::string& action) {
            if (action.rfind("Click ", 0) != 0) {
                return;
            }
            limits.emplace_back(action.substr(6), world().LastWindow()->clickFollowLimit);
            if (action == "Click go") {
                fake.clock.now += c.submitTakes;
            }
            if (action == "Click Hero") {
                fake.clock.now += c.characterTakes;
            }
        };
        Run();
        EXPECT_EQ(waits, c.pauses) << c.submitTakes;
        using Limit = std::pair<std::string, std::optional<uint32_t>>;
        EXPECT_EQ(limits, (std::vector<Limit>{{"user", 250},
                                              {"pass", 250},
                                              {"go", 5500},
                                              {"Hero", 250},
                                              {"user", 0},
                                              {"pass", 0},
                                              {"start", 0}}));
    }
    world().onAction = nullptr;
}

TEST_F(WebLoginTest, SubmitInputNamedSubmitIsClickedInStageOneAndAgainInStageTwo) {
    site.page = [] {
        return MakePage(
            {Tag("FORM", {Input("text", "user").Label("user"), Input("password", "pass").Label("pass"),
                          Input("submit", "submit").Label("submit")}),
             Character("Hero"), Input("button", "btnStart").Label("start")});
    };
    Run();
    EXPECT_EQ(Count("Click submit"), 2);
    EXPECT_EQ(Count("PutValue submit "), 2);
    EXPECT_EQ(captures, 1);
}

TEST_F(WebLoginTest, CallsWhoseResultIsIgnoredAreMadeOnceAndNeverRetried) {
    // The start page lacks "pass" and "btnStart"; the character list page lacks nothing.
    site.page = [] {
        return MakePage(
            {Input("text", "user").Label("user"), Input("submit", "go").Label("go"), Character("Hero")});
    };
    gameFoundAtPoll = 1 + 41 + 1 + 14 + 1;  // the third poll, after the looks of two pauses
    Run();
    EXPECT_EQ(Count("Click user"), 2);  // stage 1 and stage 4, once each
    EXPECT_EQ(Count("Click go"), 1);
    EXPECT_EQ(Count("Click Hero"), 1);
    const Pauses& p = fake.clock.pauses;
    EXPECT_EQ(std::accumulate(p.begin() + 2, p.end(), 0u), 2u * 1500u);  // two whole pauses between polls
    EXPECT_EQ(captures, 1);
}

TEST_F(WebLoginTest, FormThatNeverShowsUpGivesUpAfterTheRetriesAndLeavesTheBrowserOpen) {
    site.page = [] { return MakePage({Tag("HTML", {Tag("BODY")})}); };
    site.readyStates = {3, 4};  // still loading at the first look, complete at the next, 10 ms later
    Run();
    EXPECT_EQ(fake.clock.TotalPaused(), 18010u);
    EXPECT_EQ(PausesOf(500), 31);
    EXPECT_EQ(fake.clock.pauses.back(), 500u);  // the last failed attempt pauses too
    EXPECT_EQ(gamePolls, 0);
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(world().windows.at(0)->quits, 0);
    EXPECT_EQ(observer.seen.back(), "signing in 31/31");
}

TEST_F(WebLoginTest, TimeBudgets) {
    struct Budget {
        const char* what;
        int32_t closeBrowser;
        bool slowStages;
        uint64_t paused;
    };
    const Budget budgets[] = {
        {"all at once, close browser on, game never starts", 1, false, 54500},
        {"all at once, close browser off: the polls fail at once", 0, false, 8000},
        {"each stage at its 31st attempt, game never starts (plus one readiness look)", 1, true, 114510},
    };
    for (const Budget& b : budgets) {
        fakes::FakeServices local;
        ScriptedSite scripted(local.browsers);
        local.automation = &scripted;
        int fails = 0;
        if (b.slowStages) {
            // Each stage finds its element after 30 failed attempts; the start page comes after the
            // character click, seen at the readiness pause that follows it.
            scripted.readyStates = {4, 4, 4, 3, 4};
            scripted.page = [&] {
                const Strings& a = local.browsers.actions;
                bool characterClicked = std::find(a.begin(), a.end(), "Click Hero") != a.end();
                std::vector<FakeNode> body;
                if (!characterClicked) {
                    if (fails >= 30) {
                        body.push_back(Input("text", "user").Label("user"));
                    }
                    if (fails >= 60) {
                        body.push_back(Input("submit", "go").Label("go"));
                    }
                    if (fails >= 90) {
                        body.push_back(Character("Hero"));
                    }
                } else if (fails >= 120) {
                    body.push_back(Input("text", "user").Label("user"));
                }
                return MakePage({Tag("BODY", body)});
            };
        }
        local.clock.onSleep = [&](uint32_t ms) {
            if (ms == 500) {
                ++fails;
            }
            scripted.Refresh();
        };
        login::WebLoginRequest r = request;
        r.closeBrowser = b.closeBrowser;
        int polls = 0;
        r.isGameRunning = [&] { return ++polls, false; };
        r.captureCharacterPrefs = [] { ADD_FAILURE() << "nothing to capture"; };
        platform::Services services = local.services();
        {
            browser::BrowserAutomation automation(services, "dummy string");
            login::RunWebLogin(automation, local.clock, r, nullptr);
        }
        EXPECT_EQ(local.clock.TotalPaused(), b.paused) << b.what;
        // With close browser on, the pauses' looks: 41 in the first, 14 in each later one.
        EXPECT_EQ(polls, b.closeBrowser != 0 ? 31 + 41 + 30 * 14 : 31) << b.what;
        EXPECT_EQ(local.browsers.windows.at(0)->quits, 0) << b.what;
    }
}

TEST_F(WebLoginTest, RetriesZeroOrNegativeGiveOneAttempt) {
    site.page = [] { return MakePage({Tag("BODY")}); };
    for (int32_t retries : {0, -1, INT32_MIN}) {
        fake.clock.pauses.clear();
        failedAttempts = 0;
        request.retries = retries;
        Run();
        EXPECT_EQ(failedAttempts, 1) << retries;
        EXPECT_EQ(observer.seen.back(), "signing in 1/1") << retries;
    }
}

// A start button returns before the site has answered it, and a slow site starts the game at any time.
// Each pause between polls looks for the game, 10 ms apart in the first 300 ms after the start button and
// 100 ms apart after that, so a game is seen within one look; a pause with no game in it still lasts its
// full 1,500 ms, which its last part ends where the next poll looks.
TEST_F(WebLoginTest, GamePollPausesLookForTheGame) {
    struct Case {
        const char* what;
        int foundAtCall;
        Pauses gameWait;  // the pauses after the last stage
    };
    auto looks = [](std::vector<std::pair<size_t, uint32_t>> runs) {
        Pauses pauses;
        for (auto [count, ms] : runs) {
            pauses.insert(pauses.end(), count, ms);
        }
        return pauses;
    };
    const Case cases[] = {
        {"there at once", 1, {}},
        {"there at the fifth look", 6, looks({{5, 10}})},
        {"there at the last quick look", 31, looks({{30, 10}})},
        {"there at the third later look", 34, looks({{30, 10}, {3, 100}})},
        {"there at the second poll", 43, looks({{30, 10}, {12, 100}})},
        {"there at the second look of the second pause", 45, looks({{30, 10}, {12, 100}, {2, 100}})},
        {"there at the third poll", 58, looks({{30, 10}, {12, 100}, {15, 100}})},
    };
    for (const Case& c : cases) {
        fakes::FakeServices local;
        ScriptedSite scripted(local.browsers);
        local.automation = &scripted;
        local.clock.onSleep = [&](uint32_t) { scripted.Refresh(); };
        login::WebLoginRequest r = request;
        int calls = 0;
        r.isGameRunning = [&] { return ++calls >= c.foundAtCall; };
        r.captureCharacterPrefs = [] {};
        platform::Services services = local.services();
        login::RunOutcome outcome;
        {
            browser::BrowserAutomation automation(services, "dummy string");
            outcome = login::RunWebLogin(automation, local.clock, r, nullptr);
        }
        Pauses expected = {2500, 5500};
        expected.insert(expected.end(), c.gameWait.begin(), c.gameWait.end());
        EXPECT_EQ(local.clock.pauses, expected) << c.what;
        EXPECT_EQ(outcome.end, login::RunOutcome::End::GameStarted) << c.what;
        EXPECT_EQ(local.browsers.windows.at(0)->quits, 1) << c.what;
    }
}

// The looks' own time, a process list that takes 5 ms to read included, is part of the pause: the second
// poll comes when it would without them.
TEST_F(WebLoginTest, GamePollLooksTakeNoTimeBeyondThePause) {
    request.retries = 1;
    std::vector<uint32_t> pollTimes;
    request.isGameRunning = [&] {
        pollTimes.push_back(fake.clock.now);
        fake.clock.now += 5;
        return false;
    };
    const uint32_t began = fake.clock.now;
    Run();
    // The first poll; its pause's looks, 15 ms apart for 300 ms and then 105 ms; the second poll; its
    // pause's looks, 105 ms apart. The run ends when the last pause would.
    const size_t secondPoll = 1 + 20 + 11;
    ASSERT_EQ(pollTimes.size(), secondPoll + 1 + 14);
    EXPECT_EQ(pollTimes[secondPoll] - pollTimes.front(), 5u + 1500u);
    EXPECT_EQ(fake.clock.now - began, pollTimes[secondPoll] - began + 5u + 1500u);
}

TEST_F(WebLoginTest, CloseBrowserOffPollsWithoutPausesAndCapturesNothing) {
    request.closeBrowser = 0;
    request.retries = 4;
    request.isGameRunning = [this] { return ++gamePolls, false; };
    Run();
    EXPECT_EQ(gamePolls, 5);
    EXPECT_EQ(PausesOf(1500), 0);
    EXPECT_EQ(observer.seen.back(), "starting the game 1/5");  // nothing waits, so nothing to show
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(world().windows.at(0)->quits, 0);
}

TEST_F(WebLoginTest, NegativePauseTotalsPauseNothing) {
    request.timingDelay = -5000;
    Run();
    EXPECT_EQ(fake.clock.pauses, (Pauses{0, 0}));
    request.timingDelay = INT32_MAX;  // no overflow into a negative total
    fake.clock.pauses.clear();
    Run();
    EXPECT_EQ(fake.clock.pauses, (Pauses{uint32_t{INT32_MAX} + 1000, uint32_t{INT32_MAX} + 4000}));
}

TEST_F(WebLoginTest, CharacterNameIsAWildcardPatternAgainstInnerHtml) {
    request.character = "h*o";
    site.page = [] {
        return MakePage({Input("text", "user").Label("user"), Input("submit", "go").Label("go"),
                         Tag("DIV").Text("Villain").Label("villain"), Tag("DIV").Text("HERO").Label("caps"),
                         Input("button", "btnStart")});
    };
    Run();
    EXPECT_TRUE(Clicked("caps"));
    EXPECT_FALSE(Clicked("villain"));
}

TEST_F(WebLoginTest, CancelEndsTheRunAtOnceAndLeavesTheBrowserOpen) {
    site.page = [] { return MakePage({Tag("BODY")}); };
    observer.cancelAt = 3;
    Run();
    EXPECT_EQ(observer.seen.size(), 3u);
    EXPECT_EQ(failedAttempts, 3);
    EXPECT_EQ(world().windows.at(0)->quits, 0);

    // Cancelled while waiting for the game: no capture.
    observer = Observer();
    observer.cancelAt = 6;
    request.isGameRunning = [] { return false; };
    site.page = WholeSite;
    Run();
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(observer.seen.back(), "waiting for the game 2/31");
}

// How each run ends is what the dialog tells the player and what the exit status says.
TEST_F(WebLoginTest, OutcomeNamesTheEndTheStageAndTheAttempts) {
    using End = login::RunOutcome::End;
    request.retries = 2;
    login::RunOutcome outcome = Run();
    EXPECT_EQ(outcome.end, End::GameStarted);

    // The character never shows up: stage 3 gives up after its three attempts.
    site.page = [] { return MakePage({Input("text", "user"), Input("submit", "go")}); };
    outcome = Run();
    EXPECT_EQ(outcome.end, End::StageGaveUp);
    EXPECT_EQ(outcome.stage, login::Stage::Character);
    EXPECT_EQ(outcome.attempts, 3);

    site.page = WholeSite;
    request.isGameRunning = [] { return false; };
    outcome = Run();
    EXPECT_EQ(outcome.end, End::GameNotSeen);
    EXPECT_EQ(outcome.attempts, 3);
    request.closeBrowser = 0;
    EXPECT_EQ(Run().end, End::SequenceDone);

    observer.cancelAt = 1;
    EXPECT_EQ(Run().end, End::Cancelled);

    // A browser that stopped answering is told apart from a page without the input.
    observer = Observer();
    world().failing.insert("Browser.GetDocument");
    fake.clock.onSleep = [this](uint32_t) { world().windows.back()->answering = false; };
    outcome = Run();
    EXPECT_EQ(outcome.end, End::StageGaveUp);
    EXPECT_FALSE(outcome.browserAnswering);
    EXPECT_EQ(outcome.pageDialog, platform::PageDialog::None);
    EXPECT_TRUE(outcome.browserEnd.empty());
    EXPECT_EQ(outcome.attempts, 3);

    // One whose program has ended will not come back: the stage gives up at its first failure, saying how.
    fake.clock.onSleep = [this](uint32_t) {
        world().windows.back()->answering = false;
        world().windows.back()->howItEnded = "the browser crashed (signal SIGSEGV)";
    };
    outcome = Run();
    EXPECT_EQ(outcome.end, End::StageGaveUp);
    EXPECT_EQ(outcome.stage, login::Stage::Credentials);
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_FALSE(outcome.browserAnswering);
    EXPECT_EQ(outcome.browserEnd, "the browser crashed (signal SIGSEGV)");

    // So is a page that shows a dialog of its own, which fails the page's requests meanwhile.
    fake.clock.onSleep = [this](uint32_t) {
        world().windows.back()->pageDialog = platform::PageDialog::Confirm;
    };
    outcome = Run();
    EXPECT_EQ(outcome.end, End::StageGaveUp);
    EXPECT_TRUE(outcome.browserAnswering);
    EXPECT_EQ(outcome.pageDialog, platform::PageDialog::Confirm);
}

// The game wait's end keeps what the box needs to say whether the site heard of the start: whether the
// start button's click was done, and the dialog the page shows by then.
TEST_F(WebLoginTest, AGameNeverSeenKeepsTheStartClickAndTheDialogShownAtTheEnd) {
    using End = login::RunOutcome::End;
    request.retries = 1;
    request.isGameRunning = [] { return false; };
    login::RunOutcome outcome = Run();
    EXPECT_EQ(outcome.end, End::GameNotSeen);
    EXPECT_TRUE(outcome.startClicked);
    EXPECT_EQ(outcome.pageDialog, platform::PageDialog::None);

    // The page asks whether to leave it once the start button is clicked.
    const int clicksBefore = Count("Click start");
    fake.clock.onSleep = [this, clicksBefore](uint32_t) {
        site.Refresh();
        if (Count("Click start") > clicksBefore) {
            world().windows.back()->pageDialog = platform::PageDialog::LeavePage;
        }
    };
    outcome = Run();
    EXPECT_EQ(outcome.end, End::GameNotSeen);
    EXPECT_TRUE(outcome.startClicked);
    EXPECT_EQ(outcome.pageDialog, platform::PageDialog::LeavePage);

    // A start page without its start button.
    fake.clock.onSleep = [this](uint32_t) { site.Refresh(); };
    site.page = [] {
        return MakePage(
            {Input("text", "user"), Input("password", "pass"), Input("submit", "go"), Character("Hero")});
    };
    outcome = Run();
    EXPECT_EQ(outcome.end, End::GameNotSeen);
    EXPECT_FALSE(outcome.startClicked);
}

// Why the browser's requests failed is taken as the stage gives up, for the box to name it.
TEST_F(WebLoginTest, TheCauseTheBrowserToldOfItsFailedRequestsReachesTheOutcome) {
    using platform::RequestFailure;
    request.retries = 1;
    for (RequestFailure failure :
         {RequestFailure::PageCrashed, RequestFailure::TimedOut, RequestFailure::BrowserEnded}) {
        world().failing.insert("Browser.GetDocument");
        fake.clock.onSleep = [this, failure](uint32_t) {
            world().windows.back()->answering = false;
            world().windows.back()->lastFailure = failure;
        };
        login::RunOutcome outcome = Run();
        EXPECT_EQ(outcome.end, login::RunOutcome::End::StageGaveUp);
        EXPECT_FALSE(outcome.browserAnswering);
        EXPECT_EQ(outcome.failure, failure);
    }
    // A browser that answers and tells no cause has none.
    world().failing.clear();
    fake.clock.onSleep = {};
    site.page = [] { return MakePage({Tag("BODY")}); };
    EXPECT_EQ(Run().failure, RequestFailure::None);
}

// Without a browser no attempt can succeed: the run ends before its first one, having paused nothing.
TEST_F(WebLoginTest, BrowserThatCannotStartEndsTheRunBeforeAnyAttempt) {
    world().failing.insert("Runtime.CreateBrowser");
    world().createBrowserError = "no Chromium-family browser was found";
    login::RunOutcome outcome = Run();
    EXPECT_EQ(outcome.end, login::RunOutcome::End::BrowserNotStarted);
    EXPECT_EQ(outcome.browserError, "no Chromium-family browser was found");
    EXPECT_TRUE(fake.clock.pauses.empty());
    EXPECT_TRUE(observer.seen.empty());

    // A start the player cancelled failed for that alone: the run ends as a cancel, not as a failure.
    observer.cancel = true;
    EXPECT_EQ(Run().end, login::RunOutcome::End::Cancelled);
}

namespace {

bool TypedCredentials(const Strings& actions) {
    return std::any_of(actions.begin(), actions.end(), [](const std::string& action) {
        return action.rfind("PutValue", 0) == 0 &&
               (action.find("acc") != std::string::npos || action.find("pw") != std::string::npos);
    });
}

}  // namespace

// The account name and password are typed only into pages of the site's origin; a page elsewhere is
// searched as if it had no such input, and the run says where it was, in the caption and at its end.
TEST_F(WebLoginTest, CredentialsGoOnlyToPagesOfTheSitesOrigin) {
    request.retries = 1;
    std::string pageUrl;
    site.page = [&] {
        auto page = WholeSite();
        page->url = pageUrl;
        return page;
    };
    struct Case {
        std::string url;
        std::string foreign;  // empty: typed
    };
    for (const Case& c :
         std::vector<Case>{{"http://accounts.example:8642/login", ""},
                           {"http://accounts.example:8643/", "http://accounts.example:8643"},
                           {"https://accounts.example:8642/", "https://accounts.example:8642"},
                           {"file:///accounts.example/login.html", "file"}}) {
        pageUrl = c.url;
        fake.browsers.actions.clear();
        observer = Observer();
        login::RunOutcome outcome = Run();
        EXPECT_EQ(TypedCredentials(fake.browsers.actions), c.foreign.empty()) << c.url;
        if (c.foreign.empty()) {
            continue;
        }
        EXPECT_EQ(outcome.end, login::RunOutcome::End::StageGaveUp) << c.url;
        EXPECT_EQ(outcome.stage, login::Stage::Credentials) << c.url;
        EXPECT_EQ(outcome.foreignOrigin, c.foreign) << c.url;
        EXPECT_EQ(observer.notices.back(), "the page is on " + c.foreign + ", so nothing is typed") << c.url;
    }

    // An origin the build names besides the site's own is trusted too.
    pageUrl = "https://login.partner.test/";
    request.extraCredentialOrigins = {"https://partner.test"};
    EXPECT_EQ(Run().end, login::RunOutcome::End::GameStarted);
}

// The browser's own error page stands for the site it could not reach: it is told as that, never as a
// page elsewhere, and ends the run at its first failed attempt, as no further one can bring the site back.
TEST_F(WebLoginTest, BrowsersErrorPageIsToldAsTheSiteNotReachedAndEndsTheRunAtOnce) {
    request.retries = 30;
    site.page = [] {
        auto page = MakePage({Tag("HTML", {Tag("BODY", {Tag("H1").Text("This site can't be reached")})})},
                             "accounts.example");
        page->url = "chrome-error://chromewebdata/";
        page->loadFailure =
            platform::LoadFailure{"http://accounts.example:8642/", "net::ERR_CONNECTION_REFUSED",
                                  "nothing accepts connections at that address and port"};
        return page;
    };
    login::RunOutcome outcome = Run();
    EXPECT_EQ(outcome.end, login::RunOutcome::End::StageGaveUp);
    EXPECT_EQ(outcome.stage, login::Stage::Credentials);
    EXPECT_EQ(outcome.attempts, 1);
    ASSERT_TRUE(outcome.loadFailure.has_value());
    EXPECT_EQ(outcome.loadFailure->error, "net::ERR_CONNECTION_REFUSED");
    EXPECT_EQ(outcome.foreignOrigin, "");
    EXPECT_FALSE(outcome.loginRefused);
    EXPECT_EQ(fake.clock.pauses, (Pauses{2500}));
    EXPECT_EQ(observer.seen, (Strings{"signing in 1/31"}));
    EXPECT_FALSE(TypedCredentials(fake.browsers.actions));
}

// Once the sign-in was sent, a page of the site that refuses it ends the run as soon as it is there: right
// after the click that sent it, or at the first failed attempt after the pause when it came later. Before
// the sign-in was sent such words mean nothing of it, and a page that refuses nothing keeps every attempt.
TEST_F(WebLoginTest, ThePagesRefusalEndsTheRunAsSoonAsItIsShown) {
    request.retries = 2;
    struct Case {
        const char* what;
        std::string submitName;  // the input whose click sends the sign-in
        std::string title, heading;
        Pauses pauses;
        login::Stage stage;
        int64_t attempts;
        std::string refusal;  // empty: none
    };
    const Case cases[] = {
        {"by its title, after the submit named so",
         "submit",
         "Horizons \xC2\xB7 Login failed",
         "Account login",
         {2500},
         login::Stage::Submit,
         0,
         "Horizons \xC2\xB7 Login failed"},
        {"by its heading, after the submit stage's click",
         "go",
         "Horizons",
         "Wrong password",
         {2500},
         login::Stage::Character,
         0,
         "Wrong password"},
        {"a page that refuses nothing",
         "submit",
         "Horizons",
         "Choose a character",
         {2500, 500, 500, 500},
         login::Stage::Submit,
         3,
         ""},
    };
    for (const Case& c : cases) {
        bool sent = false;
        world().onAction = [&](const std::string& action) {
            if (action == "Click " + c.submitName) {
                sent = true;
                site.Refresh();
            }
        };
        site.page = [&] {
            if (!sent) {
                return MakePage({Input("text", "user").Label("user"), Input("password", "pass").Label("pass"),
                                 Input("submit", c.submitName).Label(c.submitName)});
            }
            return MakePage({Tag("H1").Text("Horizons"), Tag("H2").Text(c.heading)}, c.title);
        };
        fake.browsers.actions.clear();
        fake.clock.pauses.clear();
        observer = Observer();
        login::RunOutcome outcome = Run();
        EXPECT_EQ(outcome.end, login::RunOutcome::End::StageGaveUp) << c.what;
        EXPECT_EQ(outcome.stage, c.stage) << c.what;
        EXPECT_EQ(outcome.attempts, c.attempts) << c.what;
        EXPECT_EQ(outcome.loginRefused, !c.refusal.empty()) << c.what;
        EXPECT_EQ(outcome.refusal, c.refusal) << c.what;
        EXPECT_EQ(fake.clock.pauses, c.pauses) << c.what;
    }
    world().onAction = nullptr;

    // The refusal comes while the run pauses after the submit: the first look after it ends the run.
    site.page = [this] {
        const Strings& a = world().actions;
        if (std::find(a.begin(), a.end(), "Click go") == a.end() || fake.clock.TotalPaused() < 8000) {
            return MakePage({Input("text", "user").Label("user"), Input("password", "pass").Label("pass"),
                             Input("submit", "go").Label("go")});
        }
        return MakePage({Tag("BODY", {Tag("DIV").Attribute("role", "alert").Text("Invalid password")})});
    };
    fake.browsers.actions.clear();
    fake.clock.pauses.clear();
    login::RunOutcome outcome = Run();
    EXPECT_EQ(outcome.stage, login::Stage::Character);
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_EQ(outcome.refusal, "Invalid password");
    EXPECT_EQ(fake.clock.pauses, (Pauses{2500, 5500}));

    site.page = [] { return MakePage({Tag("H1").Text("Access denied")}, "Access denied"); };
    outcome = Run();
    EXPECT_FALSE(outcome.loginRefused);  // nothing was sent yet
    EXPECT_EQ(outcome.attempts, 3);
}

// A character stage that gives up on a page that had finished loading keeps what the page said of the
// account's characters, for the box; one still loading says nothing of the kind.
TEST_F(WebLoginTest, ACharacterStageThatGivesUpKeepsWhatAFinishedPageSaidOfTheCharacters) {
    request.retries = 1;
    site.page = [] {
        return MakePage({Tag("BODY", {Tag("H2").Text("Choose a character"),
                                      Tag("P").Text("This account has no characters yet."),
                                      Input("text", "user"), Input("submit", "go")})});
    };
    login::RunOutcome outcome = Run();
    EXPECT_EQ(outcome.stage, login::Stage::Character);
    EXPECT_TRUE(outcome.pageComplete);
    EXPECT_EQ(outcome.noCharacters, "This account has no characters yet.");

    site.readyStates = {3};
    outcome = Run();
    EXPECT_EQ(outcome.stage, login::Stage::Character);
    EXPECT_FALSE(outcome.pageComplete);
    EXPECT_EQ(outcome.noCharacters, "");
}

// The site took the sign-in once the character is found on the page that answers the form, however the
// run ends after that; never on a page that says the login failed, even where the character's name
// begins one of its headings.
TEST_F(WebLoginTest, TheSignInCountsAsAcceptedOnceTheCharacterPageAnswersTheForm) {
    using End = login::RunOutcome::End;
    request.retries = 1;
    const std::vector<FakeNode> startPage = {Input("text", "user").Label("user"),
                                             Input("password", "pass").Label("pass"),
                                             Input("button", "btnStart").Label("start")};
    struct Case {
        const char* what;
        std::vector<FakeNode> answer;
        End end;
        login::Stage stage;
        bool accepted;
    };
    auto with = [](std::vector<FakeNode> nodes, const std::vector<FakeNode>& more) {
        nodes.insert(nodes.end(), more.begin(), more.end());
        return nodes;
    };
    const Case cases[] = {
        {"the site refused it",
         {Tag("H2").Text("Login failed")},
         End::StageGaveUp,
         login::Stage::Character,
         false},
        {"a refusal that begins with the character's name",
         with({Tag("H2").Text("Hero: wrong password")}, startPage), End::GameStarted, login::Stage::GameWait,
         false},
        {"the character page, and no start page",
         {Character("Hero")},
         End::StageGaveUp,
         login::Stage::Start,
         true},
        {"the whole way", with({Character("Hero")}, startPage), End::GameStarted, login::Stage::GameWait,
         true},
    };
    for (const Case& c : cases) {
        site.page = [&] {
            if (!Clicked("go")) {
                return MakePage({Input("text", "user").Label("user"), Input("password", "pass").Label("pass"),
                                 Input("submit", "go").Label("go")});
            }
            return MakePage(c.answer);
        };
        world().actions.clear();
        login::RunOutcome outcome = Run();
        EXPECT_EQ(outcome.end, c.end) << c.what;
        EXPECT_EQ(outcome.stage, c.stage) << c.what;
        EXPECT_EQ(outcome.signInAccepted, c.accepted) << c.what;
    }
    // Cancelled before the character page: nothing was accepted.
    site.page = WholeSite;
    observer.cancelAt = 2;
    EXPECT_FALSE(Run().signInAccepted);
}

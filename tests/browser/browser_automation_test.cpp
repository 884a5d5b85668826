/*
 * Drives browser::BrowserAutomation against a fake platform, from starting the runtime and opening
 * a window to navigating, waiting, reading properties, quitting and attaching to a window already
 * on the desktop. Each test scripts the fakes, acts through Automation(), which makes the object
 * on first use, and then reads what the fakes recorded. Actions and requests are logs, while
 * LiveHandles counts handles not yet released, so a window can be let go and still be open.
 * AttachTest adds a desktop of six windows, and its tests depend on their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_fixture.h"
#include "orvelin_config.h"

namespace {

using fakes::FakeWindow;

// The fixture passes "Dummy String", so the expected name shows the lower-casing. Destruction is
// done by hand here because the uninitialize count has to be read while the fakes still exist.
TEST_F(BrowserTest, ConstructionInitialisesTheRuntimeAndLowerCasesTheName) {
    EXPECT_EQ(Automation().GetName(), "dummy string");
    EXPECT_EQ(world.initializeCalls, 1);
    EXPECT_TRUE(fake.messageBox.shown.empty());
    EXPECT_FALSE(Automation().IsOpen());
    DestroyAutomation();
    EXPECT_EQ(world.uninitializeCalls, 1);
}

TEST_F(BrowserTest, UnusableRuntimeIsReportedOnceAndNothingOpens) {
    // Must be set before the first Automation() call, because it is the constructor that starts
    // the runtime.
    world.initializeSucceeds = false;
    browser::BrowserAutomation& automation = Automation();
    // Fatal on purpose: the lines below index shown[0], which needs exactly one message to be
    // there.
    ASSERT_EQ(fake.messageBox.shown.size(), 1u);
    EXPECT_EQ(fake.messageBox.shown[0].caption, "Quorvane");
    EXPECT_EQ(
        fake.messageBox.shown[0].text,
        std::string("Failed to initialize the COM Library to create the Internet Explorer object.\r\n\r\n"
                    "Please contact to ") +
            ORVELIN_SUPPORT_ADDRESS + " for more information.");
    EXPECT_EQ(fake.messageBox.shown[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(automation.GetName(), "dummy string");

    EXPECT_FALSE(automation.OpenBrowser());
    EXPECT_FALSE(automation.AttachByTitle(""));
    automation.Navigate("example.invalid", 0, nullptr, nullptr, nullptr, 0);
    // A timeout of 0 means no limit, so this call would never return if it polled without a
    // browser. It has to give up before the first pause.
    EXPECT_FALSE(automation.WaitReady(0));
    EXPECT_TRUE(fake.clock.pauses.empty());
    EXPECT_TRUE(world.windows.empty());
    // A runtime that never started is not shut down either.
    DestroyAutomation();
    EXPECT_EQ(world.uninitializeCalls, 0);
}

TEST_F(BrowserTest, OpenBrowserShowsTheWindowAndASecondOpenLeavesTheFirstOpen) {
    ASSERT_TRUE(Automation().OpenBrowser());
    EXPECT_TRUE(Automation().IsOpen());
    ASSERT_EQ(world.windows.size(), 1u);
    EXPECT_TRUE(world.windows[0]->visible);

    ASSERT_TRUE(Automation().OpenBrowser());
    ASSERT_EQ(world.windows.size(), 2u);
    EXPECT_TRUE(world.windows[0]->open);
    EXPECT_EQ(world.windows[0]->quits, 0);
    // The handle to browser1 was released when browser2 took its place. Letting go is not closing,
    // so the first window stays open with no quit recorded.
    EXPECT_EQ(world.LiveHandles("Browser"), 1);
    // Shows which window is held: the navigation must reach browser2 and leave browser1 untouched.
    Automation().Navigate("next", 0, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(world.windows[0]->navigations.empty());
    EXPECT_EQ(world.windows[1]->navigations.size(), 1u);
    EXPECT_EQ(world.actions,
              (Strings{"PutVisible browser1 true", "PutVisible browser2 true", "Navigate browser2 next"}));

    // Destruction lets go of the window without closing it, before the runtime goes.
    DestroyAutomation();
    EXPECT_TRUE(world.windows[1]->open);
    EXPECT_EQ(world.releases.back(), "Browser browser2");
    EXPECT_EQ(world.requests.back(), "Runtime.Uninitialize");
}

// A failed open does not fall back to the window held before. That handle is dropped too, so
// IsOpen() is false and no handle is live, although the window itself stays open.
TEST_F(BrowserTest, FailedOpenLeavesNoBrowserEvenIfOneWasHeld) {
    ASSERT_TRUE(Automation().OpenBrowser());
    world.failing.insert("Runtime.CreateBrowser");
    EXPECT_FALSE(Automation().OpenBrowser());
    EXPECT_FALSE(Automation().IsOpen());
    EXPECT_TRUE(world.windows[0]->open);
    EXPECT_EQ(world.LiveHandles(), 0);
}

// A length of 0 means up to the NUL and a positive length is an exact byte count, so {"abc", 2}
// sends "ab". In sent, nullopt stands for no post data passed at all, which differs from "", post
// data that is present but empty.
struct PostDataCase {
    const char* postData;
    int32_t length;
    std::optional<std::string> sent;
};

TEST_F(BrowserTest, NavigatePassesItsArgumentsAndTheRequestedPostData) {
    // The row with an embedded NUL gives its expected value an explicit size of 3, since building
    // a string from the bare literal would stop after "a".
    const PostDataCase cases[] = {
        {nullptr, 5, std::nullopt},  // no post data at all, whatever the length
        {"abc", 0, "abc"},           // up to the NUL
        {"abc", 2, "ab"},
        {"a\0c", 3, std::string("a\0c", 3)},
        {"", 0, ""},
        {"abc", -1, ""},  // a negative length sends nothing rather than reading past the buffer
    };
    std::shared_ptr<FakeWindow> window = OpenOn(nullptr);
    for (const PostDataCase& c : cases) {
        SCOPED_TRACE(c.length);
        // All cases share one window, so the record of the previous case must go before the size
        // check below.
        window->navigations.clear();
        Automation().Navigate("host:1", 7, "frame", "X-A: 1\r\n", c.postData, c.length);
        ASSERT_EQ(window->navigations.size(), 1u);
        const FakeWindow::Navigation& sent = window->navigations[0];
        EXPECT_EQ(sent.url, "host:1");
        EXPECT_EQ(sent.arguments.flags, 7);
        EXPECT_EQ(sent.arguments.targetFrame, "frame");
        EXPECT_EQ(sent.arguments.headers, "X-A: 1\r\n");
        // Compares presence before content and stops on a mismatch, so the dereference below only
        // happens when both sides hold data.
        ASSERT_EQ(sent.arguments.postData.has_value(), c.sent.has_value());
        if (c.sent) {
            EXPECT_EQ(std::string(sent.arguments.postData->begin(), sent.arguments.postData->end()), *c.sent);
        }
    }

    window->navigations.clear();
    // Null text arguments arrive as empty strings, the address included, and the navigation is
    // still sent.
    Automation().Navigate(nullptr, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_EQ(window->navigations.size(), 1u);
    EXPECT_EQ(window->navigations[0].url, "");
    EXPECT_EQ(window->navigations[0].arguments.targetFrame, "");
    EXPECT_EQ(window->navigations[0].arguments.headers, "");
}

// The expected result of one wait. The reads count matters as much as the answer, because it shows
// on which round the loop stopped.
struct WaitCase {
    const char* why;
    uint32_t startTick;
    int32_t timeoutMs;
    std::vector<int32_t> states;  // one per read, the last repeating
    bool ready;
    size_t reads;
};

TEST_F(BrowserTest, WaitReadyReadsOncePerPauseAndTestsTheTimeoutAfterThePause) {
    const int32_t failed = FakeWindow::kFailedRead;
    // Each round reads the state, pauses 250 ms and then compares the elapsed time with the
    // timeout. With 500 and a page that stays at 1, the elapsed times are 250, 500 and 750; only
    // 750 is past the limit, hence three reads. In the wrapping case the start is 256 ticks below
    // the wrap, so the second pause crosses zero, yet the wait must still end at 1250, after five
    // reads.
    const WaitCase cases[] = {
        {"complete page: no pause", 0, 38, {4}, true, 1},
        {"still loading: one pause, then the timeout", 0, 38, {1}, false, 1},
        {"the last state read decides, not a later one", 0, 249, {1, 4}, false, 1},
        {"an elapsed time equal to the timeout goes on", 0, 250, {1, 4}, true, 2},
        {"the wait ends only past the timeout", 0, 500, {1}, false, 3},
        {"completes before the timeout", 0, 500, {1, 1, 4}, true, 3},
        {"no limit", 0, 0, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4}, true, 12},
        {"a negative timeout is no limit", 0, -1, {1, 1, 1, 4}, true, 4},
        {"a failed read is not complete", 0, 0, {failed, 4}, true, 2},
        {"the tick count wraps during the wait", 0xFFFFFF00u, 1000, {1, 1, 1, 1, 1, 1, 1, 1, 4}, false, 5},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A new window for each case, so that readyReads counts the reads of this case alone.
        std::shared_ptr<FakeWindow> window = OpenOn(nullptr);
        window->readyStates = c.states;
        // Set after the window is opened and just before the wait, so the elapsed time is measured
        // from exactly this tick.
        fake.clock.now = c.startTick;
        fake.clock.pauses.clear();
        EXPECT_EQ(Automation().WaitReady(c.timeoutMs), c.ready);
        EXPECT_EQ(window->readyReads, c.reads);
        // A pause follows every read that was not complete, and nothing else pauses.
        const size_t pauses = c.ready ? c.reads - 1 : c.reads;
        EXPECT_EQ(fake.clock.pauses, std::vector<uint32_t>(pauses, 250u));
    }
}

TEST_F(BrowserTest, WithoutABrowserEveryOperationDoesNothing) {
    browser::BrowserAutomation& automation = Automation();
    // Automation() has already run above, so clearing here drops what construction asked for and
    // leaves only requests made by the operations below.
    world.requests.clear();
    automation.Navigate("x", 0, nullptr, nullptr, "data", 0);
    EXPECT_FALSE(automation.WaitReady(0));
    automation.Quit();
    automation.Refresh();
    automation.Stop();
    automation.GoBack();
    automation.GoForward();
    EXPECT_FALSE(automation.IsBusy());
    EXPECT_FALSE(automation.IsOpen());
    EXPECT_EQ(automation.GetReadyState(), 0);
    EXPECT_EQ(automation.GetDocument(), nullptr);
    EXPECT_EQ(automation.GetFullName(), "");
    EXPECT_EQ(automation.GetType(), "");
    EXPECT_EQ(automation.GetLocationName(), "");
    EXPECT_EQ(automation.GetLocationURL(), "");
    EXPECT_TRUE(world.requests.empty());
    EXPECT_TRUE(fake.clock.pauses.empty());
}

TEST_F(BrowserTest, PropertiesAreForwardedAndAFailedRequestGivesTheEmptyValue) {
    std::shared_ptr<FakeWindow> window = OpenOn(fakes::MakePage({fakes::Tag("HTML")}));
    window->fullName = "/opt/browser/browser";
    window->type = "HTML Document";
    window->locationName = "Account";
    window->locationURL = "http://host:1/";
    window->busy = true;
    window->readyStates = {3};
    browser::BrowserAutomation& automation = Automation();
    EXPECT_EQ(automation.GetFullName(), "/opt/browser/browser");
    EXPECT_EQ(automation.GetType(), "HTML Document");
    EXPECT_EQ(automation.GetLocationName(), "Account");
    EXPECT_EQ(automation.GetLocationURL(), "http://host:1/");
    EXPECT_TRUE(automation.IsBusy());
    EXPECT_EQ(automation.GetReadyState(), 3);
    automation.Refresh();
    automation.Stop();
    automation.GoBack();
    automation.GoForward();
    EXPECT_EQ(world.actions,
              (Strings{"Refresh browser1", "Stop browser1", "GoBack browser1", "GoForward browser1"}));
    {
        // The block ends the document's life here. The caller owns the returned handle, and
        // holding it longer would break the check at the end that only the browser is alive.
        std::unique_ptr<platform::Document> document = automation.GetDocument();
        EXPECT_NE(document, nullptr);
        EXPECT_EQ(world.LiveHandles("Document"), 1);
    }

    // The window keeps the values set above, so the empty results below come from the failed
    // requests and not from missing data.
    window->failing = {"Browser.GetFullName",    "Browser.GetType", "Browser.GetLocationName",
                       "Browser.GetLocationURL", "Browser.GetBusy", "Browser.GetReadyState",
                       "Browser.GetDocument"};
    EXPECT_EQ(automation.GetFullName(), "");
    EXPECT_EQ(automation.GetType(), "");
    EXPECT_EQ(automation.GetLocationName(), "");
    EXPECT_EQ(automation.GetLocationURL(), "");
    EXPECT_FALSE(automation.IsBusy());
    EXPECT_EQ(automation.GetReadyState(), 0);
    EXPECT_EQ(automation.GetDocument(), nullptr);
    ExpectOnlyBrowserAlive();
}

// The first Quit() also releases the handle, so the second has no browser to act on and the window
// records one quit.
TEST_F(BrowserTest, QuitClosesTheWindowOnce) {
    std::shared_ptr<FakeWindow> window = OpenOn(nullptr);
    Automation().Quit();
    Automation().Quit();
    EXPECT_EQ(window->quits, 1);
    EXPECT_FALSE(window->open);
    EXPECT_FALSE(Automation().IsOpen());
    EXPECT_EQ(world.LiveHandles(), 0);
}

// The shell window list of a desktop: a folder, a browser showing no HTML page, a browser showing
// nothing, then three browsers on HTML pages.
class AttachTest : public BrowserTest {
protected:
    // Tests address these windows by index: news is 3, untitled is 4 and account is 5. A window
    // inserted earlier would shift them.
    AttachTest() {
        world.AddWindow("folder")->isBrowser = false;
        world.AddWindow("pdf")->page = std::make_shared<fakes::FakePage>();
        world.windows.back()->page->isHtml = false;
        world.AddWindow("blank");
        AddBrowser("news", "Daily News - Browser", "Daily News");
        AddBrowser("untitled", "", "Horizons Account");
        AddBrowser("account", "Horizons Login - Browser", "Login");
    }
    std::shared_ptr<FakeWindow> AddBrowser(const std::string& label, const std::string& caption,
                                           const std::string& title) {
        std::shared_ptr<FakeWindow> window = world.AddWindow(label);
        window->caption = caption;
        window->page = fakes::MakePage({fakes::Tag("HTML")}, title);
        return window;
    }
    // The window now controlled, told by where a navigation goes.
    std::string Controlled() {
        // Returns the first window in list order that has any navigation recorded, so the answer
        // is reliable only while no other window was navigated earlier in the test.
        Automation().Navigate("probe", 0, nullptr, nullptr, nullptr, 0);
        for (const auto& window : world.windows) {
            if (!window->navigations.empty()) {
                return window->label;
            }
        }
        return "";
    }
};

TEST_F(AttachTest, MatchesTheCaptionAsAPrefixWithoutRegardToCase) {
    // "Horizons Account" on the untitled window comes first in the list but fails at the "l", so
    // the match is the caption "Horizons Login - Browser". One live handle means those used for
    // the search were released.
    EXPECT_TRUE(Automation().AttachByTitle("horizons l*"));
    EXPECT_EQ(world.LiveHandles(), 1);
    EXPECT_EQ(Controlled(), "account");
}

TEST_F(AttachTest, AnEmptyCaptionFallsBackToTheDocumentTitle) {
    // Both untitled, by its title, and account, by its caption, fit this pattern; the earlier one
    // in the list wins.
    EXPECT_TRUE(Automation().AttachByTitle("horizons"));
    EXPECT_EQ(Controlled(), "untitled");
}

TEST_F(AttachTest, AWindowThatCannotGiveACaptionIsMatchedByItsTitle) {
    world.windows[3]->hasCaption = false;
    EXPECT_TRUE(Automation().AttachByTitle("daily news"));
    EXPECT_EQ(Controlled(), "news");
    // This would match the caption text still stored in the fake, but not the title "Daily News",
    // so it shows that the title alone was compared.
    EXPECT_FALSE(Automation().AttachByTitle("daily news - "));
}

TEST_F(AttachTest, TheEmptyPatternTakesTheFirstWindowShowingAnHtmlPage) {
    // An empty pattern fits any text, so only the page check decides: the folder, the non-HTML
    // page and the blank window are passed over.
    EXPECT_TRUE(Automation().AttachByTitle(""));
    EXPECT_EQ(Controlled(), "news");
}

// The held browser is given up even when the search finds nothing, so a failed attach never leaves
// the caller controlling the earlier window.
TEST_F(AttachTest, NoMatchLeavesNoBrowserAndTheOldWindowOpen) {
    ASSERT_TRUE(Automation().OpenBrowser());
    EXPECT_FALSE(Automation().AttachByTitle("mail"));
    EXPECT_FALSE(Automation().IsOpen());
    EXPECT_TRUE(world.LastWindow()->open);
    EXPECT_EQ(world.LiveHandles(), 0);
}

TEST_F(AttachTest, AWindowWhoseDocumentCannotBeHadIsSkipped) {
    // The caption of this window fits the pattern, but a match also needs a document. The search
    // must go on to the window added next.
    world.windows[5]->failing.insert("Browser.GetDocument");
    AddBrowser("second", "Horizons Login - Other", "");
    EXPECT_TRUE(Automation().AttachByTitle("horizons login"));
    EXPECT_EQ(Controlled(), "second");
}

TEST_F(AttachTest, AListThatCannotBeReadAttachesNothingAndHoldsNothing) {
    for (const char* request : {"Runtime.CreateShellWindows", "ShellWindows.GetCount", "ShellWindows.Item"}) {
        SCOPED_TRACE(request);
        world.failing = {request};
        // Holding a browser first shows that the failed attach releases that handle as well as any
        // taken while reading the list.
        ASSERT_TRUE(Automation().OpenBrowser());
        EXPECT_FALSE(Automation().AttachByTitle(""));
        EXPECT_FALSE(Automation().IsOpen());
        EXPECT_EQ(world.LiveHandles(), 0);
        world.failing.clear();
    }
}

}  // namespace

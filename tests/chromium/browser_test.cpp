/*
 * Drives a browser through the platform's WebBrowser interface against a local test site and
 * checks what the handle reports. The fixture starts the automation, creates one browser and makes
 * it visible; the cases navigate, wait for the page to complete and then read its state or what
 * the site received. The wait has to come before the reads, because Navigate can return while the
 * page is still loading. The Automation and Handle aliases let the same cases build for Chromium
 * or Firefox.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_process.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"
#include "platform/firefox/firefox_automation.h"
#include "platform/firefox/firefox_page.h"
#include "platform/firefox/firefox_web_browser.h"
#include "test_site.h"

namespace {

using chromium_test::TestSite;
using chromium_test::WaitComplete;

// The same handle tests on Firefox when built with ORVELIN_TEST_FIREFOX; each browser names a refused
// connection in its own words.
#ifdef ORVELIN_TEST_FIREFOX
using Automation = firefox::FirefoxAutomation;
using Handle = firefox::FirefoxWebBrowser;
// Compared whole with the failure's error; the plain-words reason checked beside it is the same
// for both browsers.
constexpr const char* kRefusedError = "connectionFailure";
#else
using Automation = chromium::ChromiumAutomation;
using Handle = chromium::ChromiumWebBrowser;
constexpr const char* kRefusedError = "net::ERR_CONNECTION_REFUSED";
#endif

// Members are destroyed in reverse order: the browser handle goes before the automation that
// created it, and the site goes last.
class BrowserTest : public testing::Test {
protected:
    // The order matters: the automation is initialised before it is asked for a browser, and a
    // failed step ends the set-up there.
    void SetUp() override {
        ASSERT_TRUE(m_automation.Initialize());
        ASSERT_TRUE(m_automation.CreateBrowser(m_browser));
        ASSERT_TRUE(m_browser->PutVisible(true));
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there may be no browser to quit.
        if (m_browser) {
            m_browser->Quit();
        }
    }

    TestSite m_site;
    Automation m_automation;
    std::unique_ptr<platform::WebBrowser> m_browser;
};

TEST_F(BrowserTest, NavigatesABareHostAndPortAndReportsItsLocation) {
    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/blank"), {}));
    ASSERT_TRUE(WaitComplete(*m_browser));
    std::string text;
    ASSERT_TRUE(m_browser->GetLocationURL(text));
    EXPECT_EQ(text, "http://" + m_site.Address("/blank"));
    ASSERT_TRUE(m_browser->GetLocationName(text));
    EXPECT_EQ(text, "Blank");
    ASSERT_TRUE(m_browser->GetWindowCaption(text));
    EXPECT_EQ(text, "Blank");
    ASSERT_TRUE(m_browser->GetType(text));
    EXPECT_EQ(text, "HTML Document");
    ASSERT_TRUE(m_browser->GetFullName(text));
    EXPECT_EQ(text.front(), '/');
    // The full name is the absolute path of the browser's executable, the same one the automation
    // holds for its first browser.
    EXPECT_EQ(text, m_automation.Browsers().front()->Executable());
}

TEST_F(BrowserTest, ReadyStateLeavesCompleteAsSoonAsANavigationStarts) {
    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/blank"), {}));
    ASSERT_TRUE(WaitComplete(*m_browser));
    // No wait follows on purpose. If the state still read complete (4) here, a caller's wait would
    // end at once and it would read /blank as though it were the new page.
    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/slow"), {}));
    int32_t state = -1;
    ASSERT_TRUE(m_browser->GetReadyState(state));
    EXPECT_LT(state, 4);
    bool busy = false;
    ASSERT_TRUE(m_browser->GetBusy(busy));
    EXPECT_TRUE(busy);
    ASSERT_TRUE(WaitComplete(*m_browser));
    std::string url;
    m_browser->GetLocationURL(url);
    EXPECT_EQ(url, "http://" + m_site.Address("/slow"));
}

// The browser's own error page completes as any page does, and says what it could not load and why,
// whether our navigation failed or one the page made itself.
TEST_F(BrowserTest, AnErrorPageCompletesAndSaysWhatCouldNotBeLoaded) {
    // Nothing listens on this port once the site that had it is gone.
    int port = 0;
    {
        // Takes a port and gives it up at the end of the block, which leaves an address that
        // refuses connections.
        TestSite gone;
        port = gone.Port();
    }
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(port) + "/";
    ASSERT_TRUE(m_browser->Navigate("127.0.0.1:" + std::to_string(port), {}));
    EXPECT_TRUE(WaitComplete(*m_browser));
    platform::LoadFailure failure;
    ASSERT_TRUE(m_browser->GetLoadFailure(failure));
    EXPECT_EQ(failure.address, unreachable);
    EXPECT_EQ(failure.error, kRefusedError);
    EXPECT_EQ(failure.reason, "nothing accepts connections at that address and port");

    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/blank"), {}));
    ASSERT_TRUE(WaitComplete(*m_browser));
    // A page that loads clears the earlier failure, so the call returns false.
    EXPECT_FALSE(m_browser->GetLoadFailure(failure));

    // The cast holds because Handle and Automation are switched together, so this is the class the
    // automation creates.
    auto& page = static_cast<Handle&>(*m_browser).Page();
    // The added x sets this address apart from the first failure's, so a stale record cannot pass
    // for the new one.
    page.Evaluate("location.href = '" + unreachable + "x'", chromium::RequestDeadline());
    auto shown = [&] { return m_browser->GetLoadFailure(failure) && failure.address == unreachable + "x"; };
    // The page starts this navigation itself, and /blank may still read as complete for a moment.
    // So the loop polls for the new failure, every 20 ms for up to 10 seconds, before it relies on
    // WaitComplete.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!shown() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Tells a failure that appeared from a loop that ran out of time.
    ASSERT_EQ(failure.address, unreachable + "x");
    EXPECT_TRUE(WaitComplete(*m_browser));
    ASSERT_TRUE(m_browser->GetLoadFailure(failure));
    EXPECT_EQ(failure.error, kRefusedError);
}

TEST_F(BrowserTest, PostDataAndHeadersReachTheServer) {
#ifdef ORVELIN_TEST_FIREFOX
    // WebDriver BiDi's navigation carries neither; Firefox refuses such a navigation rather than send it
    // without them.
    platform::NavigateArguments refused;
    refused.postData = std::vector<uint8_t>{'a'};
    EXPECT_FALSE(m_browser->Navigate(m_site.Address("/welcome"), refused));
    // Leaves the test here, so the checks below run on Chromium only.
    GTEST_SKIP() << "no body or headers of ours on Firefox";
#endif
    platform::NavigateArguments arguments;
    // Header lines each end in CRLF, as they do in an HTTP request.
    arguments.headers = "X-Orvelin: yes\r\n";
    arguments.postData = std::vector<uint8_t>{'a', '=', '1'};
    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/welcome"), arguments));
    ASSERT_TRUE(WaitComplete(*m_browser));
    // No method was named: the body alone makes the request a POST. Likewise the form content type
    // checked below is filled in, as the headers above give none.
    EXPECT_EQ(m_site.LastMethod(), "POST");
    EXPECT_EQ(m_site.LastSubmission(), "a=1");
    EXPECT_EQ(m_site.LastHeader("X-Orvelin"), "yes");
    EXPECT_EQ(m_site.LastHeader("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(BrowserTest, ShellWindowsListThePagesOfOurBrowsers) {
    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/form"), {}));
    ASSERT_TRUE(WaitComplete(*m_browser));
    std::unique_ptr<platform::ShellWindows> windows;
    ASSERT_TRUE(m_automation.CreateShellWindows(windows));
    int32_t count = 0;
    ASSERT_TRUE(windows->GetCount(count));
    // One browser with one page makes one entry.
    ASSERT_EQ(count, 1);
    std::unique_ptr<platform::ShellWindow> window;
    std::unique_ptr<platform::WebBrowser> other;
    ASSERT_TRUE(windows->Item(0, window));
    ASSERT_TRUE(window->QueryWebBrowser(other));
    std::string caption;
    // "Sign in" is the title of /form, loaded through the first handle, so the second handle is on
    // the same page.
    ASSERT_TRUE(other->GetWindowCaption(caption));
    EXPECT_EQ(caption, "Sign in");
    // The second handle drives the same page; releasing it leaves the first one working.
    other.reset();
    int32_t state = 0;
    EXPECT_TRUE(m_browser->GetReadyState(state));
    // Indexes start at 0, so with a count of 1 the index 1 is already past the end and the call
    // fails.
    EXPECT_FALSE(windows->Item(1, window));
}

}  // namespace

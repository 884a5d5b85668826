#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_process.h"
#include "test_site.h"

// Why the browser's requests failed reaches the browser handle, so that the login can say which: the
// browser ended, the page crashed, a request ran out its time limit while the browser worked.
namespace {

using chromium_test::FindInput;
using chromium_test::TestSite;
using chromium_test::WaitComplete;
using platform::RequestFailure;
using namespace std::chrono_literals;

struct Cause {
    const char* name;
    // Brings the failure about, once the browser shows the site's form.
    std::function<void(platform::WebBrowser& browser, chromium::ChromiumProcess& process)> bringAbout;
    RequestFailure told;
};

void PrintTo(const Cause& cause, std::ostream* out) { *out << cause.name; }

class RequestFailures : public testing::TestWithParam<Cause> {
protected:
    void SetUp() override { ASSERT_TRUE(m_automation.CreateBrowser(m_browser)); }
    void TearDown() override {
        if (m_browser) {
            m_browser->Quit();
        }
    }

    TestSite m_site;
    chromium::ChromiumAutomation m_automation;
    std::unique_ptr<platform::WebBrowser> m_browser;
};

TEST_P(RequestFailures, TheBrowserHandleTellsTheCauseAndItLasts) {
    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/form"), {}));
    ASSERT_TRUE(WaitComplete(*m_browser));
    ASSERT_GE(FindInput(*m_browser, "user").index, 0);
    EXPECT_EQ(m_browser->LastFailure(), RequestFailure::None);

    GetParam().bringAbout(*m_browser, *m_automation.Browsers().front());
    // One login attempt's requests, then another: the cause is the first one's, not the quick failures
    // that come after it.
    EXPECT_LT(FindInput(*m_browser, "user").index, 0);
    EXPECT_LT(FindInput(*m_browser, "user").index, 0);
    EXPECT_FALSE(m_browser->IsAnswering());
    EXPECT_EQ(m_browser->LastFailure(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RequestFailures,
    testing::Values(Cause{"browser_ended",
                          [](platform::WebBrowser&, chromium::ChromiumProcess& process) {
                              ::kill(process.Pid(), SIGKILL);
                              std::this_thread::sleep_for(300ms);
                          },
                          RequestFailure::BrowserEnded},
                    Cause{"page_crashed",
                          [](platform::WebBrowser& browser, chromium::ChromiumProcess&) {
                              browser.Navigate("chrome://crash", {});
                              std::this_thread::sleep_for(1s);
                          },
                          RequestFailure::PageCrashed},
                    Cause{"time_limit_ran_out",
                          [](platform::WebBrowser& browser, chromium::ChromiumProcess&) {
                              browser.Navigate("data:text/html,<input name=user><script>for (;;) {}</script>",
                                               {});
                              std::this_thread::sleep_for(500ms);
                          },
                          RequestFailure::TimedOut}),
    [](const testing::TestParamInfo<Cause>& info) { return info.param.name; });

}  // namespace

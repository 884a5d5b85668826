#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/chromium/cdp_connection.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_process.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"
#include "test_site.h"

// A page that stops answering costs the full request limit once, a stopped browser not even that; after
// that every request fails within the short check, so a login's thirty-odd attempts stay near their
// pauses.
namespace {

using chromium_test::FindInput;
using chromium_test::TestSite;
using chromium_test::WaitComplete;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The time one request may take once its browser or page is known not to answer, with room for a busy
// machine.
constexpr auto kFastFailure = chromium::kAnswerCheckLimit + 250ms;

std::chrono::milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// The process and every process below it, by their parents in /proc.
std::vector<pid_t> ProcessTree(pid_t root) {
    std::set<pid_t> tree = {root};
    for (bool grew = true; grew;) {
        grew = false;
        DIR* proc = opendir("/proc");
        while (dirent* entry = readdir(proc)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
                continue;
            }
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string line;
            std::getline(stat, line);
            std::size_t close = line.rfind(')');
            if (close == std::string::npos) {
                continue;
            }
            char state = 0;
            int parent = 0;
            if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && tree.count(parent) &&
                tree.insert(std::stoi(entry->d_name)).second) {
                grew = true;
            }
        }
        closedir(proc);
    }
    return {tree.begin(), tree.end()};
}

void SignalAll(const std::vector<pid_t>& processes, int signal) {
    for (pid_t pid : processes) {
        kill(pid, signal);
    }
}

class Unanswered : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_automation.CreateBrowser(m_browser)); }
    void TearDown() override {
        if (m_browser) {
            m_browser->Quit();
        }
    }

    chromium::PageSession& Page() { return static_cast<chromium::ChromiumWebBrowser&>(*m_browser).Page(); }

    // One login attempt's worth of calls: the ready state, then a walk for the input.
    bool Attempt(const char* input) {
        int32_t state = 0;
        m_browser->GetReadyState(state);
        return FindInput(*m_browser, input).index >= 0;
    }

    TestSite m_site;
    chromium::ChromiumAutomation m_automation;
    std::unique_ptr<platform::WebBrowser> m_browser;
};

// A stopped browser cannot answer at all, which its process shows: no request waits for it.
TEST_F(Unanswered, AStoppedBrowserFailsEveryRequestAtOnceAndAnswersAgainWhenContinued) {
    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/form"), {}));
    ASSERT_TRUE(WaitComplete(*m_browser));
    ASSERT_TRUE(Attempt("user"));
    std::vector<pid_t> browser = ProcessTree(m_automation.Browsers().front()->Pid());
    SignalAll(browser, SIGSTOP);

    auto start = Clock::now();
    EXPECT_FALSE(Attempt("user"));
    EXPECT_LT(Since(start), kFastFailure);
    for (int attempt = 0; attempt < 5; ++attempt) {
        start = Clock::now();
        EXPECT_FALSE(Attempt("user"));
        EXPECT_LT(Since(start), kFastFailure) << "attempt " << attempt;
    }
    // The browser's own requests and a page request made directly fail as fast.
    std::string url;
    start = Clock::now();
    EXPECT_FALSE(m_browser->GetLocationURL(url));
    chromium::ScriptResult result = Page().Evaluate("1", chromium::RequestDeadline());
    EXPECT_EQ(result.status, chromium::ReplyStatus::NotAnswering);
    EXPECT_LT(Since(start), 2 * kFastFailure);

    SignalAll(browser, SIGCONT);
    start = Clock::now();
    EXPECT_TRUE(Attempt("user"));
    EXPECT_TRUE(m_browser->GetLocationURL(url));
    EXPECT_NE(url.find("/form"), std::string::npos) << url;
    EXPECT_LT(Since(start), 1s);
}

struct HungPage {
    const char* name;
    const char* address;
    bool loads;  // the page completes before its script hangs
};

class HungPages : public Unanswered, public testing::WithParamInterface<HungPage> {};

TEST_P(HungPages, RequestsFailFastAfterTheFirstWhileTheBrowserStillAnswers) {
    ASSERT_TRUE(m_browser->Navigate(GetParam().address, {}));
    if (GetParam().loads) {
        ASSERT_TRUE(WaitComplete(*m_browser));
    }
    std::this_thread::sleep_for(500ms);

    auto start = Clock::now();
    EXPECT_FALSE(Attempt("user"));
    EXPECT_GE(Since(start), chromium::kRequestLimit - 100ms);
    EXPECT_LT(Since(start), chromium::kRequestLimit + 1500ms);
    for (int attempt = 0; attempt < 5; ++attempt) {
        start = Clock::now();
        EXPECT_FALSE(Attempt("user"));
        EXPECT_LT(Since(start), kFastFailure) << "attempt " << attempt;
    }
    // The browser itself is not hung: what it knows of the page it still tells at once.
    std::string url;
    start = Clock::now();
    EXPECT_TRUE(m_browser->GetLocationURL(url));
    EXPECT_LT(Since(start), 200ms);
    EXPECT_EQ(url.rfind("data:", 0), 0u) << url;
}

INSTANTIATE_TEST_SUITE_P(
    Loops, HungPages,
    testing::Values(
        HungPage{"after_load",
                 "data:text/html,<title>loop</title><input name=user>"
                 "<script>onload = () => setTimeout(() => { for (;;) {} }, 100);</script>",
                 true},
        HungPage{"at_load", "data:text/html,<title>loop</title><input name=user><script>for (;;) {}</script>",
                 false}),
    [](const testing::TestParamInfo<HungPage>& info) { return info.param.name; });

// Why the requests failed reaches the browser handle, so that the login can say which: the browser ended,
// the page crashed, a request ran out its time limit while the browser worked.
struct Cause {
    const char* name;
    // Brings the failure about, once the browser shows the site's form.
    std::function<void(platform::WebBrowser& browser, chromium::ChromiumProcess& process)> bringAbout;
    platform::RequestFailure told;
};

void PrintTo(const Cause& cause, std::ostream* out) { *out << cause.name; }

class RequestFailures : public Unanswered, public testing::WithParamInterface<Cause> {};

TEST_P(RequestFailures, TheBrowserHandleTellsTheCauseOfTheFirstFailureAndWhatLasts) {
    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/form"), {}));
    ASSERT_TRUE(WaitComplete(*m_browser));
    ASSERT_TRUE(Attempt("user"));
    EXPECT_EQ(m_browser->LastFailure(), platform::RequestFailure::None);

    GetParam().bringAbout(*m_browser, *m_automation.Browsers().front());
    // Two attempts: the cause is the first failure's, not that of the quick failures after it.
    EXPECT_FALSE(Attempt("user"));
    EXPECT_FALSE(Attempt("user"));
    EXPECT_FALSE(m_browser->IsAnswering());
    EXPECT_EQ(m_browser->LastFailure(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RequestFailures,
    testing::Values(Cause{"browser_ended",
                          [](platform::WebBrowser&, chromium::ChromiumProcess& process) {
                              kill(process.Pid(), SIGKILL);
                              std::this_thread::sleep_for(300ms);
                          },
                          platform::RequestFailure::BrowserEnded},
                    Cause{"page_crashed",
                          [](platform::WebBrowser& browser, chromium::ChromiumProcess&) {
                              browser.Navigate("chrome://crash", {});
                              std::this_thread::sleep_for(1s);
                          },
                          platform::RequestFailure::PageCrashed},
                    Cause{"time_limit_ran_out",
                          [](platform::WebBrowser& browser, chromium::ChromiumProcess&) {
                              browser.Navigate("data:text/html,<input name=user><script>for (;;) {}</script>",
                                               {});
                              std::this_thread::sleep_for(500ms);
                          },
                          platform::RequestFailure::TimedOut}),
    [](const testing::TestParamInfo<Cause>& info) { return info.param.name; });

// A page far bigger than a login page still reads: no single request of a walk comes near the limit.
TEST_F(Unanswered, AHugeHealthyPageStillReads) {
    ASSERT_TRUE(m_browser->Navigate(m_site.Address("/generated/300000"), {}));
    ASSERT_TRUE(WaitComplete(*m_browser, 20000));
    auto start = Clock::now();
    chromium_test::Found found = FindInput(*m_browser, "lastinput");
    auto inputWalk = Since(start);
    ASSERT_GT(found.index, 299000);
    int32_t length = 0;
    ASSERT_TRUE(found.all->GetLength(length));
    EXPECT_EQ(length, 300000);
    // The inner HTML of the element after the input, as a search over inner HTML reads it: the whole page's
    // markup in one request.
    start = Clock::now();
    std::unique_ptr<platform::ElementItem> item;
    std::unique_ptr<platform::HtmlElement> element;
    std::string inner;
    ASSERT_TRUE(found.all->Item(found.index + 1, item));
    ASSERT_TRUE(item->QueryElement(element));
    ASSERT_TRUE(element->GetInnerHTML(inner));
    EXPECT_EQ(inner, "zz-last");
    auto markupRead = Since(start);
    EXPECT_TRUE(Page().Process().SharedConnection()->Answering(""));
    std::printf("300,000 elements: input walk %lld ms, markup read %lld ms\n",
                static_cast<long long>(inputWalk.count()), static_cast<long long>(markupRead.count()));
}

}  // namespace

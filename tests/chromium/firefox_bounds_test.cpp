// Firefox's connection keeps Chromium's bounds: a message past the size limit ends the browser at once,
// and a stopped browser fails its requests at once rather than after their wait.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/firefox/firefox_automation.h"
#include "platform/firefox/firefox_page.h"
#include "platform/firefox/firefox_web_browser.h"

namespace {

using namespace std::chrono_literals;

// Polls every 50 ms until the condition holds or the limit passes. It asks once more at the end,
// so a condition met during the last sleep still counts; the condition is therefore called again
// after it has held and must bear repeating.
bool EndsWithin(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

TEST(FirefoxBounds, AMessagePastTheLimitEndsTheBrowserAndSaysWhy) {
    firefox::FirefoxOptions options;
    // 65536: the reply carrying 1000 characters fits, while the one carrying 1 << 17 = 131072 is
    // past the limit by its text alone.
    options.messageLimit = 1 << 16;
    firefox::FirefoxAutomation automation(options);
    std::unique_ptr<platform::WebBrowser> browser;
    ASSERT_TRUE(automation.CreateBrowser(browser)) << automation.CreateBrowserError();
    auto& page = static_cast<firefox::FirefoxWebBrowser&>(*browser).Page();
    // Copied while the browser runs, since the path is still needed after the browser has ended.
    const std::string profile = automation.Browsers().front()->Profile();
    EXPECT_TRUE(page.Evaluate("'x'.repeat(1000)", chromium::RequestDeadline()).Ok());
    EXPECT_EQ(page.Evaluate("'x'.repeat(1 << 17)", chromium::RequestDeadline()).status,
              chromium::ReplyStatus::Broken);
    EXPECT_FALSE(browser->IsAnswering());
    EXPECT_EQ(browser->LastFailure(), platform::RequestFailure::ConnectionBroken);
    EXPECT_EQ(browser->HowItEnded(),
              "ORVELIN ended the browser, as it sent a message past the size limit of its connection");
    // Its keeper sees it gone and removes the profile.
    EXPECT_TRUE(EndsWithin([&] { return !std::filesystem::exists(profile); }, 10s)) << profile;
}

TEST(FirefoxBounds, AStoppedBrowserFailsItsRequestsAtOnce) {
    firefox::FirefoxAutomation automation;
    std::unique_ptr<platform::WebBrowser> browser;
    ASSERT_TRUE(automation.CreateBrowser(browser)) << automation.CreateBrowserError();
    const pid_t pid = automation.Browsers().front()->Pid();
    // A stopped process still exists and keeps its pipes and sockets open, so no closed connection
    // gives its state away.
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    auto asked = std::chrono::steady_clock::now();
    int32_t state = 0;
    std::string title;
    std::unique_ptr<platform::Document> document;
    std::unique_ptr<platform::HtmlDocument> html;
    // The chain stops at the first call that fails, so the time measured below covers the calls up
    // to that failure.
    const bool read =
        browser->GetDocument(document) && document->QueryHtmlDocument(html) && html->GetTitle(title);
    EXPECT_FALSE(read);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    EXPECT_FALSE(browser->IsAnswering());
    EXPECT_EQ(browser->LastFailure(), platform::RequestFailure::NotAnswering);
    EXPECT_TRUE(browser->GetReadyState(state));  // asks the browser nothing
    // The checks since the stop are EXPECT, not ASSERT: a failing ASSERT would leave the test
    // before this line, with the process still stopped.
    kill(pid, SIGCONT);
    // Running again, it answers again.
    EXPECT_TRUE(EndsWithin(
        [&] {
            return browser->GetDocument(document) && document->QueryHtmlDocument(html) &&
                   html->GetTitle(title);
        },
        5s));
    // The earlier NotAnswering does not stick: requests that succeed leave no failure behind.
    EXPECT_EQ(browser->LastFailure(), platform::RequestFailure::None);
    EXPECT_TRUE(browser->Quit());
}

}  // namespace

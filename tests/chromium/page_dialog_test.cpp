// A login page that opens a dialog of its own as it loads: the run cannot search the page while the
// dialog waits for the user, and its end says so rather than that the inputs are missing.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "browser/browser_automation.h"
#include "fakes/fake_services.h"
#include "login/run_report.h"
#include "login/web_login.h"
#include "platform/chromium/chromium_automation.h"
#include "test_site.h"

namespace {

class PageDialogs : public testing::TestWithParam<const char*> {};

TEST_P(PageDialogs, ALoginPageThatOpensOneIsToldAsShowingADialog) {
    chromium_test::TestSite site;
    chromium::ChromiumAutomation automation;
    fakes::FakeServices fake;
    fake.automation = &automation;
    // Real pauses, so that the page loads while the run waits.
    fake.clock.onSleep = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    login::WebLoginRequest request;
    request.siteAddress = site.Address(std::string("/greets/") + GetParam());
    request.username = "demo";
    request.password = "secret";
    request.character = "Hero";
    request.retries = 1;
    browser::BrowserAutomation browser(fake.services(), "test");

    login::RunOutcome outcome = login::RunWebLogin(browser, fake.clock, request, nullptr);
    EXPECT_EQ(outcome.end, login::RunOutcome::End::StageGaveUp);
    EXPECT_EQ(outcome.stage, login::Stage::Credentials);
    EXPECT_TRUE(outcome.pageDialog);
    std::string text = login::RunFailureText(outcome, request);
    EXPECT_NE(text.find("signing in: the page shows a dialog (alert, confirm or prompt)"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("no input named"), std::string::npos) << text;
    browser.Quit();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PageDialogs, testing::Values("alert", "confirm", "prompt"),
                         [](const testing::TestParamInfo<const char*>& info) { return info.param; });

}  // namespace

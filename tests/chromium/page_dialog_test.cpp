// Pages that open dialogs of their own, left to the player to answer: a login page that greets with one
// cannot be searched while it waits, and its end says so rather than that the inputs are missing; a start
// page that asks whether to leave it holds the start, and its end says that nothing was sent.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "browser/browser_automation.h"
#include "fakes/fake_services.h"
#include "login/run_report.h"
#include "login/web_login.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/firefox/firefox_automation.h"
#include "platform/firefox/firefox_page.h"
#include "platform/firefox/firefox_web_browser.h"
#include "test_site.h"

namespace {

#ifdef ORVELIN_TEST_FIREFOX
using RealAutomation = firefox::FirefoxAutomation;
#else
using RealAutomation = chromium::ChromiumAutomation;
#endif

// The real runtime, keeping the browser it made last within reach of the test.
class Automation : public platform::AutomationRuntime {
public:
    bool Initialize() override { return m_real.Initialize(); }
    void Uninitialize() override { m_real.Uninitialize(); }
    bool CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) override {
        const bool made = m_real.CreateBrowser(browser);
        last = made ? browser.get() : nullptr;
        return made;
    }
    std::string CreateBrowserError() const override { return m_real.CreateBrowserError(); }
    bool CreateShellWindows(std::unique_ptr<platform::ShellWindows>& windows) override {
        return m_real.CreateShellWindows(windows);
    }

    platform::WebBrowser* last = nullptr;  // owned by the automation object that asked for it

private:
    RealAutomation m_real;
};

// A run against the test site with real pauses, so that its pages load while the run waits.
struct SiteRun {
    SiteRun() {
        fake.automation = &automation;
        fake.clock.onSleep = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        request.username = "demo";
        request.password = "secret";
        request.character = "Hero";
    }

    chromium_test::TestSite site;
    Automation automation;
    fakes::FakeServices fake;
    login::WebLoginRequest request;
};

struct Greeting {
    const char* kind;  // the function the page calls as it loads
    platform::PageDialog dialog;
};

class PageDialogs : public testing::TestWithParam<Greeting> {};

TEST_P(PageDialogs, ALoginPageThatOpensOneIsToldAsShowingADialog) {
    SiteRun run;
    run.request.siteAddress = run.site.Address(std::string("/greets/") + GetParam().kind);
    run.request.retries = 1;
    browser::BrowserAutomation browser(run.fake.services(), "test");

    login::RunOutcome outcome = login::RunWebLogin(browser, run.fake.clock, run.request, nullptr);
    EXPECT_EQ(outcome.end, login::RunOutcome::End::StageGaveUp);
    EXPECT_EQ(outcome.stage, login::Stage::Credentials);
    EXPECT_EQ(outcome.pageDialog, GetParam().dialog);
    std::string text = login::RunFailureText(outcome, run.request);
    EXPECT_NE(text.find("signing in: the page shows a dialog (alert, confirm or prompt)"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("no input named"), std::string::npos) << text;
    browser.Quit();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PageDialogs,
                         testing::Values(Greeting{"alert", platform::PageDialog::Alert},
                                         Greeting{"confirm", platform::PageDialog::Confirm},
                                         Greeting{"prompt", platform::PageDialog::Prompt}),
                         [](const testing::TestParamInfo<Greeting>& info) { return info.param.kind; });

// Holds the run at its first look for the game until the page shows its dialog, however long the browser
// takes to open it after the click. Firefox lets only a page the user has interacted with ask whether to
// leave it, so there the player clicks the start page first, once it is shown.
class HeldUntilADialog : public login::RunObserver {
public:
    HeldUntilADialog(browser::BrowserAutomation& browser, Automation& automation)
        : m_browser(browser), m_automation(automation) {}
    void Attempt(login::Stage stage, int32_t attempt, int32_t, const std::string&) override {
        if (stage == login::Stage::Start && attempt == 1) {
            ClickTheStartPage();
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (stage == login::Stage::GameWait && m_browser.ShownPageDialog() == platform::PageDialog::None &&
               std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool CancelRequested() override { return false; }

private:
    void ClickTheStartPage() {
#ifdef ORVELIN_TEST_FIREFOX
        ASSERT_TRUE(chromium_test::WaitForPage(*m_automation.last, "/holding/start"));
        auto& page = static_cast<firefox::FirefoxWebBrowser&>(*m_automation.last).Page();
        EXPECT_TRUE(page.ClickAsUser(5, 5, chromium::RequestDeadline()));
#endif
    }

    browser::BrowserAutomation& m_browser;
    Automation& m_automation;
};

TEST(StartPageDialog, AStartHeldByTheQuestionWhetherToLeaveIsNotToldAsAskedForAndNothingIsSent) {
    SiteRun run;
    run.request.siteAddress = run.site.Address("/holding");
    run.request.retries = 2;
    run.request.closeBrowser = 1;
    run.request.isGameRunning = [] { return false; };
    browser::BrowserAutomation browser(run.fake.services(), "test");
    HeldUntilADialog observer(browser, run.automation);

    login::RunOutcome outcome = login::RunWebLogin(browser, run.fake.clock, run.request, &observer);
    EXPECT_EQ(outcome.end, login::RunOutcome::End::GameNotSeen);
    EXPECT_EQ(outcome.pageDialog, platform::PageDialog::LeavePage);
    EXPECT_EQ(run.site.LastSubmission().find("btnStart"), std::string::npos) << run.site.LastSubmission();
    std::string text = login::RunFailureText(outcome, run.request);
    EXPECT_EQ(text.find("asked to start"), std::string::npos) << text;
    EXPECT_NE(text.find("nothing was sent to the site"), std::string::npos) << text;
    browser.Quit();
}

}  // namespace

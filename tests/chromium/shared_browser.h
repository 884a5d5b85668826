#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"
#include "platform/firefox/firefox_automation.h"
#include "platform/firefox/firefox_page.h"
#include "platform/firefox/firefox_web_browser.h"
#include "test_site.h"

// One real browser for the whole suite: starting one per test would cost more than most tests do. The
// suites that test what the page sees and does run on Chromium and, built with ORVELIN_TEST_FIREFOX, on
// Firefox.
class SharedBrowserTest : public testing::Test {
protected:
#ifdef ORVELIN_TEST_FIREFOX
    using Automation = firefox::FirefoxAutomation;
    using Handle = firefox::FirefoxWebBrowser;
    using PageOf = firefox::FirefoxPage;
#else
    using Automation = chromium::ChromiumAutomation;
    using Handle = chromium::ChromiumWebBrowser;
    using PageOf = chromium::PageSession;
#endif

    static void SetUpTestSuite() {
        s_automation = std::make_unique<Automation>();
        ASSERT_TRUE(s_automation->CreateBrowser(s_browser)) << s_automation->CreateBrowserError();
    }
    static void TearDownTestSuite() {
        if (s_browser) {
            s_browser->Quit();
        }
        s_browser.reset();
        s_automation.reset();
    }

    platform::WebBrowser& Browser() { return *s_browser; }

    // The HTML document the browser shows now; none when it shows no HTML document.
    std::unique_ptr<platform::HtmlDocument> Html() {
        std::unique_ptr<platform::Document> document;
        std::unique_ptr<platform::HtmlDocument> html;
        if (!s_browser->GetDocument(document) || !document->QueryHtmlDocument(html)) {
            return nullptr;
        }
        return html;
    }

    // A page function run on the page's document, its value as the launcher reads it; it may take long
    // on a big page.
    nlohmann::json RunOnDocument(const std::string& function,
                                 nlohmann::json arguments = nlohmann::json::array()) {
        chromium::ScriptResult document =
            Page().Evaluate("document", chromium::RequestDeadline(), chromium::ResultAs::Object);
        EXPECT_TRUE(document.Ok());
        chromium::FunctionCall call;
        call.function = function.c_str();
        call.thisObject = document.objectId;
        call.arguments = std::move(arguments);
        chromium::ScriptResult result =
            Page().CallFunction(call, chromium::SteadyClock::now() + std::chrono::seconds(60));
        Page().Release(document.objectId);
        EXPECT_TRUE(result.Ok());
        return result.value;
    }
    PageOf& Page() { return static_cast<Handle&>(*s_browser).Page(); }

    static inline std::unique_ptr<Automation> s_automation;
    static inline std::unique_ptr<platform::WebBrowser> s_browser;
};

// The same with the pages of a test site, for the whole suite.
class SiteBrowserTest : public SharedBrowserTest {
protected:
    static void SetUpTestSuite() {
        s_site = new chromium_test::TestSite;
        SharedBrowserTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        SharedBrowserTest::TearDownTestSuite();
        delete s_site;
        s_site = nullptr;
    }

    // Shows the site's page at the path, once it is complete.
    void Open(const std::string& path) {
        ASSERT_TRUE(Browser().Navigate(s_site->Address(path), {}));
        ASSERT_TRUE(chromium_test::WaitComplete(Browser()));
    }

    static inline chromium_test::TestSite* s_site = nullptr;
};

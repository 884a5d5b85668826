#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_session.h"

// One real browser for the whole suite: starting one per test would cost more than most tests do.
class SharedBrowserTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_automation = std::make_unique<chromium::ChromiumAutomation>();
        ASSERT_TRUE(s_automation->CreateBrowser(s_browser));
    }
    static void TearDownTestSuite() {
        if (s_browser) s_browser->Quit();
        s_browser.reset();
        s_automation.reset();
    }

    platform::WebBrowser& Browser() { return *s_browser; }
    chromium::PageSession& Page() { return static_cast<chromium::ChromiumWebBrowser&>(*s_browser).Page(); }

    static inline std::unique_ptr<chromium::ChromiumAutomation> s_automation;
    static inline std::unique_ptr<platform::WebBrowser> s_browser;
};

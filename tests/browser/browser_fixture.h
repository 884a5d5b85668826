#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/browser_automation.h"
#include "fakes/fake_services.h"

// A BrowserAutomation on the fake platform. It is made on first use, so a test can script the runtime
// first; it goes before the fakes, which then check that every handle was released.
class BrowserTest : public ::testing::Test {
protected:
    BrowserTest() : world(fake.browsers), services(ServicesOf(fake)) {}

    browser::BrowserAutomation& Automation() {
        if (!m_automation) {
            m_automation.emplace(services, "Dummy String");
        }
        return *m_automation;
    }
    void DestroyAutomation() { m_automation.reset(); }

    // Opens a browser window that shows page.
    std::shared_ptr<fakes::FakeWindow> OpenOn(std::shared_ptr<fakes::FakePage> page) {
        EXPECT_TRUE(Automation().OpenBrowser());
        std::shared_ptr<fakes::FakeWindow> window = world.LastWindow();
        window->page = std::move(page);
        world.actions.clear();
        world.requests.clear();
        world.releases.clear();
        return window;
    }

    // After a walk nothing is left alive but the browser itself, and nothing was held while the walk
    // moved from one element to the next.
    void ExpectOnlyBrowserAlive() {
        EXPECT_EQ(world.LiveHandles(), 1);
        EXPECT_EQ(world.LiveHandles("Browser"), 1);
        for (int alive : world.elementHandlesAtFetch) {
            EXPECT_EQ(alive, 0);
        }
    }

    fakes::FakeServices fake;
    fakes::FakeAutomation& world;
    platform::Services services;

private:
    static platform::Services ServicesOf(fakes::FakeServices& f) {
        f.automation = &f.browsers;
        return f.services();
    }
    std::optional<browser::BrowserAutomation> m_automation;
};

using Strings = std::vector<std::string>;

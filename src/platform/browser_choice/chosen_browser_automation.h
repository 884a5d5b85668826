#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/browser_choice/browser_discovery.h"
#include "platform/wait_hook.h"

// The automation runtime the program uses: each browser it makes is the one the browser discovery
// chooses at that moment (browser_discovery.h), a Chromium over its DevTools pipe or a Firefox over
// WebDriver BiDi. The shell window list holds the windows of both.
namespace platform {

class ChosenBrowserAutomation : public AutomationRuntime {
public:
    // hook: what the waits on every browser it makes let happen while they last; none: nothing.
    explicit ChosenBrowserAutomation(WaitHook* hook = nullptr);
    ~ChosenBrowserAutomation() override;

    bool Initialize() override { return true; }
    void Uninitialize() override {}
    bool CreateBrowser(std::unique_ptr<WebBrowser>& browser) override;
    std::string CreateBrowserError() const override { return m_createError; }
    bool CreateShellWindows(std::unique_ptr<ShellWindows>& windows) override;

private:
    // One runtime per browser program used so far; each keeps the browsers it made.
    struct Runtime {
        BrowserChoice choice;
        std::unique_ptr<AutomationRuntime> runtime;
    };
    AutomationRuntime& RuntimeFor(const BrowserChoice& choice);

    WaitHook* m_waitHook;
    std::vector<Runtime> m_runtimes;
    std::string m_createError;
};

}  // namespace platform

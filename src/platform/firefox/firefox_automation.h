#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/firefox/firefox_process.h"

// The automation runtime on Firefox: every browser it makes is a new Firefox with a profile of its own;
// the shell window list is the tabs of the browsers it made.
namespace firefox {

class FirefoxAutomation : public platform::AutomationRuntime {
public:
    explicit FirefoxAutomation(FirefoxOptions options = {});
    ~FirefoxAutomation() override;

    bool Initialize() override { return true; }
    void Uninitialize() override {}
    bool CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) override;
    bool CreateShellWindows(std::unique_ptr<platform::ShellWindows>& windows) override;
    std::string CreateBrowserError() const override { return m_createError; }

    // The browsers started so far that are still connected.
    std::vector<std::shared_ptr<FirefoxProcess>> Browsers();
    // Requests sent to all browsers so far, for the benchmark.
    int64_t RequestCount();

private:
    FirefoxOptions m_options;
    std::vector<std::shared_ptr<FirefoxProcess>> m_browsers;
    std::string m_createError;
};

}  // namespace firefox

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/chromium/browser_launch.h"

// The automation runtime on Chromium: every browser it makes is a new Chromium process with a profile of
// its own; the shell window list is the pages of the browsers it made.
namespace chromium {

class ChromiumProcess;

class ChromiumAutomation : public platform::AutomationRuntime {
public:
    explicit ChromiumAutomation(LaunchOptions options = {});
    ~ChromiumAutomation() override;

    bool Initialize() override;
    void Uninitialize() override;
    bool CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) override;
    bool CreateShellWindows(std::unique_ptr<platform::ShellWindows>& windows) override;
    std::string CreateBrowserError() const override { return m_createError; }

    // The browsers started so far that are still connected.
    std::vector<std::shared_ptr<ChromiumProcess>> Browsers();
    // Requests sent to all browsers so far, for the benchmark.
    int64_t RequestCount();

private:
    LaunchOptions m_options;
    std::vector<std::shared_ptr<ChromiumProcess>> m_browsers;
    std::string m_createError;
};

}  // namespace chromium

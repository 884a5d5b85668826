#pragma once

#include "platform/browser.h"

namespace fakes {

// An automation runtime in which no browser can be made: enough for tests that never log in.
class NullAutomation : public platform::AutomationRuntime {
public:
    bool Initialize() override { return true; }
    void Uninitialize() override {}
    bool CreateBrowser(std::unique_ptr<platform::WebBrowser>&) override { return false; }
    bool CreateShellWindows(std::unique_ptr<platform::ShellWindows>&) override { return false; }
};

}  // namespace fakes

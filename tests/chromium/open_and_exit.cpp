// Opens a browser on the address given, prints "<browser pid> <keeper pid> <profile>" and exits with the
// handle released and the browser not quit, as the program does after a login.
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_process.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    chromium::ChromiumAutomation automation;
    std::unique_ptr<platform::WebBrowser> browser;
    if (!automation.Initialize() || !automation.CreateBrowser(browser)) {
        return 1;
    }
    browser->PutVisible(true);
    browser->Navigate(argv[1], {});
    for (int i = 0; i < 200; ++i) {
        int32_t state = 0;
        if (browser->GetReadyState(state) && state == platform::kReadyStateComplete) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    auto process = automation.Browsers().front();
    std::printf("%d %d %s\n", static_cast<int>(process->Pid()), static_cast<int>(process->KeeperPid()),
                process->Profile().c_str());
    std::fflush(stdout);
    browser.reset();
    return 0;
}

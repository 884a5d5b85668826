#include "platform/browser_choice/chosen_browser_automation.h"

#include <utility>

#include "platform/chromium/chromium_automation.h"
#include "platform/firefox/firefox_automation.h"

namespace platform {

namespace {

// The windows of several runtimes' lists, one after the other.
class JoinedShellWindows : public ShellWindows {
public:
    // The count is taken once, here, and both GetCount and Item rely on it afterwards. Null,
    // failing and empty lists are left out.
    void Add(std::unique_ptr<ShellWindows> list) {
        int32_t count = 0;
        if (list && list->GetCount(count) && count > 0) {
            m_lists.emplace_back(std::move(list), count);
        }
    }
    bool GetCount(int32_t& count) override {
        count = 0;
        for (const auto& list : m_lists) {
            count += list.second;
        }
        return true;
    }
    bool Item(int32_t index, std::unique_ptr<ShellWindow>& window) override {
        for (const auto& list : m_lists) {
            if (index >= 0 && index < list.second) {
                return list.first->Item(index, window);
            }
            // Makes the index relative to the next list: with lists of 2 and 3 windows, index 3
            // becomes 1 in the second.
            index -= list.second;
        }
        return false;
    }

private:
    std::vector<std::pair<std::unique_ptr<ShellWindows>, int32_t>> m_lists;
};

}  // namespace

ChosenBrowserAutomation::ChosenBrowserAutomation(WaitHook* hook) : m_waitHook(hook) {}

ChosenBrowserAutomation::~ChosenBrowserAutomation() = default;

AutomationRuntime& ChosenBrowserAutomation::RuntimeFor(const BrowserChoice& choice) {
    for (Runtime& known : m_runtimes) {
        if (known.choice.family == choice.family && known.choice.executable == choice.executable) {
            return *known.runtime;
        }
    }
    Runtime made{choice, nullptr};
    if (choice.family == BrowserFamily::Firefox) {
        firefox::FirefoxOptions options;
        options.executable = choice.executable;
        options.waitHook = m_waitHook;
        made.runtime = std::make_unique<firefox::FirefoxAutomation>(options);
    } else {
        chromium::LaunchOptions options;
        options.executable = choice.executable;
        options.waitHook = m_waitHook;
        made.runtime = std::make_unique<chromium::ChromiumAutomation>(options);
    }
    m_runtimes.push_back(std::move(made));
    return *m_runtimes.back().runtime;
}

bool ChosenBrowserAutomation::CreateBrowser(std::unique_ptr<WebBrowser>& browser) {
    m_createError.clear();
    std::optional<BrowserChoice> choice = ChooseBrowserHere();
    if (!choice) {
        m_createError =
            "no web browser was found: neither a Chromium-family browser nor Firefox (set CHROME_PATH or "
            "FIREFOX_PATH, or put chromium or firefox-esr on PATH)";
        return false;
    }
    AutomationRuntime& runtime = RuntimeFor(*choice);
    if (runtime.CreateBrowser(browser)) {
        return true;
    }
    // Kept as a copy for CreateBrowserError; the clear at the start means a success leaves no old
    // error behind.
    m_createError = runtime.CreateBrowserError();
    return false;
}

bool ChosenBrowserAutomation::CreateShellWindows(std::unique_ptr<ShellWindows>& windows) {
    auto joined = std::make_unique<JoinedShellWindows>();
    for (Runtime& known : m_runtimes) {
        std::unique_ptr<ShellWindows> list;
        // A runtime that cannot give its list is skipped, and the call still succeeds, perhaps
        // with no windows.
        if (known.runtime->CreateShellWindows(list)) {
            joined->Add(std::move(list));
        }
    }
    windows = std::move(joined);
    return true;
}

}  // namespace platform

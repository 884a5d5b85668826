/*
 * Starts Firefox processes, hands out their first page as a browser, and lists the open tabs of
 * those still connected. CreateBrowser adds a process to m_browsers once its page is open;
 * CreateShellWindows walks that list through Browsers(), which first drops the disconnected ones.
 */
#include "platform/firefox/firefox_automation.h"

#include <algorithm>
#include <utility>

#include "platform/chromium/page_windows.h"
#include "platform/chromium/request_limits.h"
#include "platform/firefox/firefox_page.h"
#include "platform/firefox/firefox_web_browser.h"

namespace firefox {

using FirefoxShellWindows = chromium::PageWindows<FirefoxProcess, FirefoxWebBrowser>;

FirefoxAutomation::FirefoxAutomation(FirefoxOptions options) : m_options(std::move(options)) {}

FirefoxAutomation::~FirefoxAutomation() = default;

std::vector<std::shared_ptr<FirefoxProcess>> FirefoxAutomation::Browsers() {
    m_browsers.erase(std::remove_if(m_browsers.begin(), m_browsers.end(),
                                    [](const auto& process) { return !process->IsConnected(); }),
                     m_browsers.end());
    // The caller gets a copy whose shared pointers keep the processes alive, even if m_browsers
    // changes meanwhile.
    return m_browsers;
}

bool FirefoxAutomation::CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) {
    m_createError.clear();
    std::string error;
    auto process = FirefoxProcess::Start(m_options, error);
    if (!process) {
        m_createError = error;
        return false;
    }
    std::vector<ContextInfo> contexts;
    std::string context;
    // One deadline covers listing, creating and opening, so a slow step leaves less time for the
    // next.
    Deadline deadline = chromium::RequestDeadline();
    if (process->ListContexts(contexts, deadline) && !contexts.empty()) {
        // A window that is already open is used first; a failed listing and an empty one both lead
        // to creating one.
        context = contexts.front().context;
    } else if (!process->CreateContext(context, deadline)) {
        process->Close();
        m_createError = "the browser started but opened no window";
        return false;
    }
    auto page = process->OpenPage(context, deadline, error);
    if (!page) {
        process->Close();
        m_createError = "the browser started but its window could not be reached: " + error;
        return false;
    }
    m_browsers.push_back(process);
    browser = std::make_unique<FirefoxWebBrowser>(std::move(page));
    return true;
}

bool FirefoxAutomation::CreateShellWindows(std::unique_ptr<platform::ShellWindows>& windows) {
    auto list = std::make_unique<FirefoxShellWindows>();
    for (const auto& process : Browsers()) {
        std::vector<ContextInfo> contexts;
        // A browser that does not answer is left out and the others are still listed, each with a
        // fresh deadline. The list may end up empty and the call still succeeds.
        if (!process->ListContexts(contexts, chromium::RequestDeadline())) {
            continue;
        }
        for (const auto& context : contexts) {
            list->Add(process, context.context);
        }
    }
    windows = std::move(list);
    return true;
}

int64_t FirefoxAutomation::RequestCount() {
    int64_t count = 0;
    // Reads m_browsers directly rather than through Browsers(), so asking for the count removes no
    // browser.
    for (const auto& process : m_browsers) {
        count += process->SharedConnection()->RequestCount();
    }
    return count;
}

}  // namespace firefox

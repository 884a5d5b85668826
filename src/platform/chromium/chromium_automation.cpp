/*
 * Starts browser processes on demand and hands each out as a WebBrowser on one of its pages,
 * keeping the process in a list. The shell windows and the request count are drawn from that same
 * list. Processes that lost their connection leave it when Browsers runs, which also happens
 * whenever windows are listed.
 */
#include "platform/chromium/chromium_automation.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/chromium/chromium_process.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/page_windows.h"
#include "platform/chromium/request_limits.h"

namespace chromium {

using ChromiumShellWindows = PageWindows<ChromiumProcess, ChromiumWebBrowser>;

ChromiumAutomation::ChromiumAutomation(LaunchOptions options) : m_options(std::move(options)) {}

ChromiumAutomation::~ChromiumAutomation() = default;

bool ChromiumAutomation::Initialize() { return true; }

void ChromiumAutomation::Uninitialize() {}

std::vector<std::shared_ptr<ChromiumProcess>> ChromiumAutomation::Browsers() {
    m_browsers.erase(std::remove_if(m_browsers.begin(), m_browsers.end(),
                                    [](const auto& process) { return !process->IsConnected(); }),
                     m_browsers.end());
    return m_browsers;
}

bool ChromiumAutomation::CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) {
    m_createError.clear();
    std::string error;
    auto process = ChromiumProcess::Start(m_options, error);
    if (!process) {
        m_createError = error;
        return false;
    }
    std::vector<PageTarget> pages;
    std::string targetId;
    // One deadline covers listing, creating and opening the page, so a slow step leaves less time
    // for the next.
    Deadline deadline = RequestDeadline();
    // A failed listing and an empty one are treated alike: both lead to a new blank page.
    if (process->Browser().ListPages(pages, deadline) && !pages.empty()) {
        targetId = pages.front().targetId;
    } else if (!process->Browser().CreatePage("about:blank", targetId, deadline)) {
        // Dropping the process would only let go of its pipe and leave the browser running, so a
        // failed creation has to close it.
        process->Close();
        m_createError = "the browser started but opened no window";
        return false;
    }
    auto page = process->OpenPage(targetId, deadline, error);
    if (!page) {
        process->Close();
        m_createError = "the browser started but its window could not be reached: " + error;
        return false;
    }
    m_browsers.push_back(process);
    browser = std::make_unique<ChromiumWebBrowser>(std::move(page));
    return true;
}

bool ChromiumAutomation::CreateShellWindows(std::unique_ptr<platform::ShellWindows>& windows) {
    auto list = std::make_unique<ChromiumShellWindows>();
    for (const auto& process : Browsers()) {
        std::vector<PageTarget> pages;
        // A browser that can't list its pages is skipped, so the others still show; each gets a
        // fresh deadline.
        if (!process->Browser().ListPages(pages, RequestDeadline())) {
            continue;
        }
        for (const auto& page : pages) {
            list->Add(process, page.targetId);
        }
    }
    windows = std::move(list);
    return true;
}

int64_t ChromiumAutomation::RequestCount() {
    int64_t count = 0;
    for (const auto& process : m_browsers) {
        count += process->SharedConnection()->RequestCount();
    }
    return count;
}

}  // namespace chromium

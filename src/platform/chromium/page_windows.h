#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/browser.h"
#include "platform/chromium/request_limits.h"

// The shell window list of a runtime: the pages of the browsers it made, as a snapshot of the open
// windows, each opened as a browser handle when asked. Process is a browser process with
// OpenPage(id, deadline, error) (ChromiumProcess, FirefoxProcess); Handle the browser handle made on its
// page.
namespace chromium {

template <typename Process, typename Handle>
class PageWindows : public platform::ShellWindows {
public:
    void Add(std::shared_ptr<Process> process, std::string pageId) {
        m_windows.emplace_back(std::move(process), std::move(pageId));
    }
    bool GetCount(int32_t& count) override {
        count = static_cast<int32_t>(m_windows.size());
        return true;
    }
    bool Item(int32_t index, std::unique_ptr<platform::ShellWindow>& window) override {
        if (index < 0 || index >= static_cast<int32_t>(m_windows.size())) {
            return false;
        }
        window = std::make_unique<Window>(m_windows[index].first, m_windows[index].second);
        return true;
    }

private:
    class Window : public platform::ShellWindow {
    public:
        Window(std::shared_ptr<Process> process, std::string pageId)
            : m_process(std::move(process)), m_pageId(std::move(pageId)) {}

        bool QueryWebBrowser(std::unique_ptr<platform::WebBrowser>& browser) override {
            std::string error;
            auto page = m_process->OpenPage(m_pageId, RequestDeadline(), error);
            if (!page) {
                return false;
            }
            browser = std::make_unique<Handle>(std::move(page));
            return true;
        }

    private:
        std::shared_ptr<Process> m_process;
        std::string m_pageId;
    };

    std::vector<std::pair<std::shared_ptr<Process>, std::string>> m_windows;
};

}  // namespace chromium

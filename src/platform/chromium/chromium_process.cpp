#include "platform/chromium/chromium_process.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"

namespace chromium {

namespace {

// The browser and the helpers it started, which share its process group.
void EndBrowser(pid_t pid) {
    if (pid > 1) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
}

}  // namespace

ChromiumProcess::ChromiumProcess(const LaunchedBrowser& launched, std::size_t messageLimit)
    : m_launched(launched),
      m_connection(std::make_shared<Connection>(
          std::make_unique<PipeTransport>(launched.fromBrowser, launched.toBrowser, messageLimit))),
      m_browser(m_connection) {
    m_browser.Listen(
        [this](const std::string& method, const nlohmann::json& params) { OnBrowserEvent(method, params); });
    // A browser that breaks the pipe's rules cannot be talked to any more, and left running it would
    // go on writing to a pipe no one reads.
    pid_t pid = launched.pid;
    m_connection->OnBroken([pid] { EndBrowser(pid); });
}

ChromiumProcess::~ChromiumProcess() {
    m_browser.StopListening();
    m_connection->Close();
    if (m_launched.keeperControl >= 0) {
        ::close(m_launched.keeperControl);
    }
    if (m_launched.keeperStatus >= 0) {
        ::close(m_launched.keeperStatus);
    }
}

std::shared_ptr<ChromiumProcess> ChromiumProcess::Start(const LaunchOptions& options, std::string& error) {
    LaunchedBrowser launched;
    if (!LaunchBrowser(options, launched, error)) {
        std::fprintf(stderr, "orvelin: %s\n", error.c_str());
        return nullptr;
    }
    std::shared_ptr<ChromiumProcess> process(new ChromiumProcess(launched, options.messageLimit));
    Deadline deadline = SteadyClock::now() + options.startLimit;
    if (!process->m_browser.GetVersion(deadline).Ok()) {
        if (!process->m_connection->IsClosed()) {
            // It neither answered nor ended in time.
            EndBrowser(launched.pid);
        }
        error = ReadKeeperReport(launched.keeperStatus, std::chrono::seconds(5));
        std::fprintf(stderr, "orvelin: the browser %s did not start: %s\n", launched.executable.c_str(),
                     error.c_str());
        return nullptr;
    }
    ::close(process->m_launched.keeperStatus);
    process->m_launched.keeperStatus = -1;
    return process;
}

void ChromiumProcess::OnBrowserEvent(const std::string& method, const nlohmann::json& params) {
    if (method != "Target.detachedFromTarget" && method != "Target.targetCrashed") {
        return;
    }
    std::string targetId = params.value("targetId", std::string());
    auto found = m_pages.find(targetId);
    if (found == m_pages.end()) {
        return;
    }
    if (auto page = found->second.lock()) {
        page->Detached();
    }
}

std::shared_ptr<PageSession> ChromiumProcess::OpenPage(const std::string& targetId, std::string& error) {
    auto found = m_pages.find(targetId);
    if (found != m_pages.end()) {
        if (auto page = found->second.lock(); page && !page->IsDetached()) {
            return page;
        }
    }
    auto page = PageSession::Attach(shared_from_this(), targetId, error);
    if (page) {
        m_pages[targetId] = page;
    }
    return page;
}

bool ChromiumProcess::Close() {
    if (m_connection->IsClosed()) {
        return false;
    }
    // A browser that let a request go unanswered gets only the short wait to close by itself.
    auto limit = m_browser.Answering() ? std::chrono::milliseconds(5000) : kAnswerCheckLimit;
    m_browser.PostClose();
    // The pipe closes when the browser has gone; a browser that will not go is ended.
    Deadline deadline = SteadyClock::now() + limit;
    while (!m_connection->IsClosed() && SteadyClock::now() < deadline) {
        m_connection->Pump(deadline);
    }
    if (!m_connection->IsClosed()) {
        ::kill(m_launched.pid, SIGTERM);
        m_connection->Close();
    }
    return true;
}

}  // namespace chromium

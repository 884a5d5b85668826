#include "platform/chromium/chromium_process.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>

#include "platform/chromium/life_signs.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/process_stat.h"
#include "platform/chromium/request_limits.h"

namespace chromium {

namespace {

// How long a browser that has not answered yet may show no sign of life before it counts as not starting,
// and how often that is looked at.
constexpr std::chrono::milliseconds kStartStillLimit{3000};
constexpr std::chrono::milliseconds kLifeCheckInterval{200};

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
    m_connection->WatchBrowser([pid] {
        ProcessStat stat;
        bool read = ReadProcessStat(pid, stat);
        return Connection::Activity{read && stat.Stopped(), read ? stat.cpuTicks : 0};
    });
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
    std::string cause;
    if (!process->AwaitFirstAnswer(SteadyClock::now() + options.startLimit, cause)) {
        if (!process->m_connection->IsClosed()) {
            EndBrowser(launched.pid);
        }
        std::string report = ReadKeeperReport(launched.keeperStatus, std::chrono::seconds(5));
        // The browser's last lines on stderr say more than the signal that ended it.
        std::size_t lines = report.find('\n');
        error = cause.empty()
                    ? report
                    : cause + (lines == std::string::npos ? std::string() : ":" + report.substr(lines));
        std::fprintf(stderr, "orvelin: the browser %s did not start: %s\n", launched.executable.c_str(),
                     error.c_str());
        return nullptr;
    }
    ::close(process->m_launched.keeperStatus);
    process->m_launched.keeperStatus = -1;
    return process;
}

bool ChromiumProcess::AwaitFirstAnswer(Deadline deadline, std::string& cause) {
    // Shared with the request, whose handler may run after this has returned, when the connection closes.
    auto answer = std::make_shared<std::optional<Reply>>();
    if (!m_connection->Post(
            "", kBrowserVersionMethod, {}, [answer](const Reply& reply) { *answer = reply; }, deadline)) {
        return false;
    }
    LifeSigns life(m_launched.pid);
    while (!*answer) {
        if (m_connection->UnreadableMessages() > 0) {
            cause =
                "the program writes what is not the DevTools protocol on its pipe, so it is no "
                "Chromium-family browser";
            return false;
        }
        if (SteadyClock::now() >= deadline) {
            cause = "the browser did not answer in time";
            return false;
        }
        if (!life.SeenWithin(kStartStillLimit, m_connection->BytesReceived())) {
            cause = "the browser neither answered nor did anything for " +
                    std::to_string(std::chrono::ceil<std::chrono::seconds>(kStartStillLimit).count()) +
                    " s (it is stopped, or waits for something that does not come)";
            return false;
        }
        m_connection->Pump(std::min(deadline, SteadyClock::now() + kLifeCheckInterval));
    }
    // One that ended says why in its report; any other failure is the connection's.
    if (!(*answer)->Ok() && (*answer)->status != ReplyStatus::Closed) {
        cause = Describe((*answer)->status);
    }
    return (*answer)->Ok();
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

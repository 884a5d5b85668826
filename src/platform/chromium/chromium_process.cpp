#include "platform/chromium/chromium_process.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>

#include "platform/chromium/browser_end.h"
#include "platform/chromium/descriptors.h"
#include "platform/chromium/keeper_messages.h"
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

template <typename Duration>
std::string WholeSeconds(Duration duration) {
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(duration).count());
}

}  // namespace

Connection::Activity ActivityOf(pid_t pid) {
    ProcessStat stat;
    bool read = ReadProcessStat(pid, stat);
    return {read && stat.Stopped(), read ? stat.cpuTicks : 0};
}

void EndBrowser(pid_t pid) {
    if (pid > 1) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
}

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
    m_connection->OnBroken([pid, ended = m_endedForBreakingThePipe] {
        *ended = true;
        EndBrowser(pid);
    });
    m_connection->WatchBrowser([pid] { return ActivityOf(pid); });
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
    process->m_connection->SetWaitHook(options.waitHook);
    const SteadyClock::time_point began = SteadyClock::now();
    std::string cause;
    FirstAnswer answer = process->AwaitFirstAnswer(began + options.startLimit, cause);
    // The keeper's status pipe stays open: it tells how the browser ended, should it end during a run.
    if (answer == FirstAnswer::Answered) {
        return process;
    }
    if (!process->m_connection->IsClosed()) {
        EndBrowser(launched.pid);
    }
    std::string report = ReadKeeperReport(launched.keeperStatus, std::chrono::seconds(5));
    error = FailedStartText(answer, cause, report, SteadyClock::now() - began, options.startLimit);
    std::string lines = LastLinesOnStderr(report);
    if (!lines.empty()) {
        lines = "its last lines on stderr:\n" + lines;
    }
    std::fprintf(stderr, "orvelin: the browser %s did not start: %s\n%s", launched.executable.c_str(),
                 error.c_str(), lines.c_str());
    return nullptr;
}

std::string ChromiumProcess::FailedStartText(FirstAnswer answer, const std::string& cause,
                                             const std::string& report, SteadyClock::duration waited,
                                             std::chrono::milliseconds limit) {
    std::string text;
    std::string ended;
    if (!DescribeEnd(report, ended)) {
        ended = "the browser's pipe closed before it answered";
    }
    const std::string within =
        " and did not answer within " + WholeSeconds(waited) + " s of its start; ORVELIN ended it";
    switch (answer) {
        case FirstAnswer::Answered:
        case FirstAnswer::Ended:
            text = ended;
            break;
        case FirstAnswer::Failed:
            text = cause;
            break;
        case FirstAnswer::TimedOut:
            text = "the browser did not answer within " + WholeSeconds(limit) +
                   " s of its start; ORVELIN ended it";
            break;
        case FirstAnswer::Stopped: {
            int signal = ParseKeeperReport(report).stopSignal;
            text = "the browser was stopped" + (signal > 0 ? " (signal " + SignalName(signal) + ")" : "") +
                   within;
            break;
        }
        case FirstAnswer::Still:
            text = "the browser did nothing (it waits for something that does not come)" + within;
            break;
    }
    // The browser's own telling line, when it was not the end that said it already.
    if (answer != FirstAnswer::Ended) {
        if (std::size_t line = ended.find('\n'); line != std::string::npos) {
            text += ":" + ended.substr(line);
        }
    }
    return text;
}

ChromiumProcess::FirstAnswer ChromiumProcess::AwaitFirstAnswer(Deadline deadline, std::string& cause) {
    // Shared with the request, whose handler may run after this has returned, when the connection closes.
    auto answer = std::make_shared<std::optional<Reply>>();
    if (!m_connection->Post(
            "", kBrowserVersionMethod, {}, [answer](const Reply& reply) { *answer = reply; }, deadline)) {
        return FirstAnswer::Ended;
    }
    LifeSigns life(m_launched.pid);
    while (!*answer) {
        if (m_connection->UnreadableMessages() > 0) {
            cause =
                "the program writes what is not the DevTools protocol on its pipe, so it is no "
                "Chromium-family browser";
            return FirstAnswer::Failed;
        }
        if (SteadyClock::now() >= deadline) {
            return FirstAnswer::TimedOut;
        }
        if (m_connection->WaitCancelled()) {
            cause = "the player cancelled the run while the browser started";
            return FirstAnswer::Failed;
        }
        if (!life.SeenWithin(kStartStillLimit, m_connection->BytesReceived())) {
            ProcessStat stat;
            return ReadProcessStat(m_launched.pid, stat) && stat.Stopped() ? FirstAnswer::Stopped
                                                                           : FirstAnswer::Still;
        }
        m_connection->Pump(std::min(deadline, SteadyClock::now() + kLifeCheckInterval));
    }
    if ((*answer)->Ok()) {
        return FirstAnswer::Answered;
    }
    // One that ended says why in its report; any other failure is the connection's.
    if ((*answer)->status == ReplyStatus::Closed) {
        return FirstAnswer::Ended;
    }
    cause = Describe((*answer)->status);
    return FirstAnswer::Failed;
}

std::string ChromiumProcess::HowItEnded() {
    if (m_howItEnded) {
        return *m_howItEnded;
    }
    if (*m_endedForBreakingThePipe) {
        m_howItEnded = "ORVELIN ended the browser, as it wrote what the DevTools protocol does not allow";
        return *m_howItEnded;
    }
    if (m_launched.keeperStatus < 0) {
        return {};
    }
    // The keeper says so once it has seen the browser end, which the pipe alone does not tell: the page's
    // requests may fail without reading it.
    std::string ended;
    if (!ReadEndFromKeeper(m_launched.keeperStatus, m_keeperSaid, ended)) {
        return {};
    }
    m_howItEnded = ended;
    return ended;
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
        page->Detached(method == "Target.targetCrashed");
    }
}

std::shared_ptr<PageSession> ChromiumProcess::OpenPage(const std::string& targetId, Deadline deadline,
                                                       std::string& error) {
    auto found = m_pages.find(targetId);
    if (found != m_pages.end()) {
        if (auto page = found->second.lock(); page && !page->IsDetached()) {
            return page;
        }
    }
    auto page = PageSession::Attach(shared_from_this(), targetId, deadline, error);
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
    Deadline deadline = SteadyClock::now() + limit;
    // Shared with the handler, which may run after this has returned, when the connection closes.
    auto accepted = std::make_shared<bool>(false);
    m_browser.PostClose(deadline, [accepted](const Reply& reply) { *accepted = reply.Ok(); });
    // Once the browser has taken the request its windows go; the rest of its shutdown (130-160 ms on a
    // desktop machine) ends it by itself, under its keeper, and the run need not wait for it. A browser
    // that neither takes the request nor goes is ended.
    // A cancel lets the browser close by itself: it ends nothing the player may still want.
    while (!*accepted && !m_connection->IsClosed() && !m_connection->WaitCancelled() &&
           SteadyClock::now() < deadline) {
        m_connection->Pump(deadline);
    }
    if (!*accepted && !m_connection->IsClosed() && !m_connection->WaitCancelled()) {
        ::kill(m_launched.pid, SIGTERM);
    }
    m_connection->Close();
    return true;
}

}  // namespace chromium

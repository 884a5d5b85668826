/*
 * Starts a Firefox, takes its WebDriver BiDi session and hands out pages on its tabs. Start
 * launches the browser with a keeper, learns the port from the keeper's status descriptor,
 * connects a WebSocket to it, then opens a session and subscribes to events; these steps after the
 * launch share one deadline. The finished object owns the keeper's descriptors and shares the
 * connection that carries the tab requests. How the browser ended is read from a flag the
 * connection's handler sets, or else from the keeper's report.
 */
#include "platform/firefox/firefox_process.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/browser_choice/browser_discovery.h"
#include "platform/chromium/browser_end.h"
#include "platform/chromium/chromium_process.h"
#include "platform/chromium/descriptors.h"
#include "platform/chromium/keeper_messages.h"
#include "platform/chromium/request_limits.h"
#include "platform/firefox/bidi_dialect.h"
#include "platform/firefox/firefox_page.h"
#include "platform/firefox/firefox_profile.h"
#include "platform/firefox/websocket_transport.h"

namespace firefox {

namespace {

using chromium::EndBrowser;

// Rounds up, so that a limit under a second does not read as 0: 20000 ms gives "20", 1500 ms gives
// "2" and 300 ms gives "1".
template <typename Duration>
std::string WholeSeconds(Duration duration) {
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(duration).count());
}

// The longest slice of the wait for the port, between which the wait hook lets the player's windows run.
constexpr std::chrono::milliseconds kPortWaitSlice{20};

// Until the keeper has something to tell, the deadline passes or the run is cancelled (false, cancelled
// set).
bool AwaitKeeper(int fd, Deadline deadline, platform::WaitHook* hook, bool& cancelled) {
    // With a hook the wait is cut into slices, and WhileWaiting runs after each slice that brought
    // nothing; cancelling is noticed at the start of the next one. Without a hook a single wait
    // lasts to the deadline. The cancelled flag is only ever set here, so the caller must start it
    // at false.
    for (;;) {
        if (hook != nullptr && hook->Cancelled()) {
            cancelled = true;
            return false;
        }
        const Deadline slice =
            hook != nullptr ? std::min(deadline, SteadyClock::now() + kPortWaitSlice) : deadline;
        if (chromium::WaitReadable(fd, slice)) {
            return true;
        }
        if (hook == nullptr || SteadyClock::now() >= deadline) {
            return false;
        }
        hook->WhileWaiting();
    }
}

// The port the browser announced, as its keeper tells it; 0 with error saying why when it ended, was
// stopped, said nothing in time or the run was cancelled (the browser is then ended).
int AwaitPort(const chromium::LaunchedBrowser& launched, Deadline deadline, std::chrono::milliseconds limit,
              platform::WaitHook* hook, std::string& error) {
    std::string said;
    std::string line;
    bool cancelled = false;
    // Reads the keeper's lines until one announces the port. The loop also ends on a cancelled
    // run, a passed deadline or a failed read, and the code below tells these apart.
    while (AwaitKeeper(launched.keeperStatus, deadline, hook, cancelled) &&
           chromium::ReadLine(launched.keeperStatus, deadline, line)) {
        // The report is parsed from everything said so far, not from the latest line alone; the
        // same text later supplies the reason and the last lines on stderr.
        said += line;
        int port = 0;
        if (chromium::ReadListeningMessage(line, port)) {
            return port;
        }
        // A stopped browser has not ended and would otherwise hold the start until the deadline,
        // so it is ended at once.
        if (chromium::ParseKeeperReport(said).stopSignal != 0) {
            EndBrowser(launched.pid);
            error = "the browser was stopped (signal " +
                    chromium::SignalName(chromium::ParseKeeperReport(said).stopSignal) +
                    ") before it opened its WebDriver BiDi port; ORVELIN ended it";
            return 0;
        }
        if (chromium::ParseKeeperReport(said).ended) {
            break;
        }
    }
    if (cancelled) {
        EndBrowser(launched.pid);
        error = "the player cancelled the run while the browser started";
        return 0;
    }
    // Skipped when the keeper has already reported the end, as there is then no browser left to
    // end.
    if (!chromium::ParseKeeperReport(said).ended) {
        EndBrowser(launched.pid);
    }
    // The start deadline may have passed by now, so the rest of the keeper's report gets five
    // seconds of its own.
    chromium::ReadUntilEnd(launched.keeperStatus, SteadyClock::now() + std::chrono::seconds(5), said);
    if (SteadyClock::now() >= deadline) {
        error = "the browser did not open its WebDriver BiDi port within " + WholeSeconds(limit) +
                " s of its start; ORVELIN ended it";
        // After a timeout the first line of the description would only tell of the end brought
        // about above, so it is dropped. The rest is kept with its newline: "first\nsecond" adds
        // ":\nsecond" to the error, and a single line adds nothing.
        std::string end;
        if (chromium::DescribeEnd(said, end)) {
            if (std::size_t telling = end.find('\n'); telling != std::string::npos) {
                error += ":" + end.substr(telling);
            }
        }
    } else if (!chromium::DescribeEnd(said, error)) {
        error = "the browser ended before it opened its WebDriver BiDi port";
    }
    std::string lines = chromium::LastLinesOnStderr(said);
    std::fprintf(stderr, "orvelin: the browser %s did not start: %s\n%s%s", launched.executable.c_str(),
                 error.c_str(), lines.empty() ? "" : "its last lines on stderr:\n", lines.c_str());
    return 0;
}

}  // namespace

FirefoxProcess::FirefoxProcess(const chromium::LaunchedBrowser& launched,
                               std::shared_ptr<chromium::Connection> connection)
    : m_launched(launched), m_connection(std::move(connection)) {
    // Both handlers below capture the pid by value and not this, because the connection is shared
    // and may outlive this object.
    pid_t pid = launched.pid;
    m_connection->WatchBrowser([pid] { return chromium::ActivityOf(pid); });
    // A browser that breaks the protocol's bounds cannot be talked to any more.
    m_connection->OnBroken([pid, ended = m_endedForBreakingTheBounds] {
        *ended = true;
        // The flag is set before the browser is ended, so that HowItEnded can name this cause. It
        // lives in a shared_ptr of its own for the same reason as the copied pid.
        EndBrowser(pid);
    });
}

FirefoxProcess::~FirefoxProcess() {
    m_connection->Close();
    // Start sets both descriptors to -1 when its failure path closes them itself; the checks here
    // then keep them from being closed twice.
    if (m_launched.keeperControl >= 0) {
        ::close(m_launched.keeperControl);
    }
    if (m_launched.keeperStatus >= 0) {
        ::close(m_launched.keeperStatus);
    }
}

std::shared_ptr<FirefoxProcess> FirefoxProcess::Start(const FirefoxOptions& options, std::string& error) {
    std::string executable = options.executable;
    if (executable.empty()) {
        executable = platform::FindOnPath(platform::BrowserNames(platform::BrowserFamily::Firefox),
                                          std::getenv("PATH"));
        // FIREFOX_PATH wins over what was found on PATH, but only if it names an executable file;
        // otherwise the PATH result stands. An executable given in the options skips both.
        if (const char* named = std::getenv("FIREFOX_PATH");
            named != nullptr && platform::IsExecutableFile(named)) {
            executable = named;
        }
    }
    if (!platform::IsExecutableFile(executable)) {
        error = "no web browser was found (set FIREFOX_PATH or put firefox-esr on PATH)";
        return nullptr;
    }
    // An explicit choice in the options is kept. Otherwise one of the two display variables is
    // enough for a window: with DISPLAY set and WAYLAND_DISPLAY unset, headless is false.
    bool headless = options.headless.value_or(std::getenv("DISPLAY") == nullptr &&
                                              std::getenv("WAYLAND_DISPLAY") == nullptr);
    chromium::BrowserCommand command;
    command.executable = executable;
    command.writeSettings = WriteFirefoxSettings;
    // The profile's path is known only during the launch, so the command line is built by a
    // callback. It captures locals by reference and must not be used after Start returns.
    command.arguments = [&](const std::string& profile) {
        return FirefoxArguments(executable, profile, headless, options.extraArguments);
    };
    chromium::LaunchedBrowser launched;
    if (!chromium::LaunchBrowser(command, launched, error)) {
        std::fprintf(stderr, "orvelin: %s\n", error.c_str());
        return nullptr;
    }
    // Firefox has no use for the DevTools pipe; the keeper holds its own ends.
    ::close(launched.toBrowser);
    ::close(launched.fromBrowser);
    // The struct is copied into the process object later, so the closed descriptors must not stay
    // in it as numbers the system may hand out again.
    launched.toBrowser = launched.fromBrowser = -1;
    // Counted from after the launch, and shared by the port wait, the WebSocket handshake and both
    // session requests; time spent on one is lost to the next.
    const Deadline deadline = SteadyClock::now() + options.startLimit;
    // For failures once the port is known: ends the browser, closes the keeper's descriptors and
    // reports the reason. Once a process object exists, its copies of the descriptors must be set
    // to -1 before this is called.
    auto failed = [&](const std::string& why) -> std::shared_ptr<FirefoxProcess> {
        EndBrowser(launched.pid);
        ::close(launched.keeperControl);
        ::close(launched.keeperStatus);
        error = why;
        std::fprintf(stderr, "orvelin: the browser %s did not start: %s\n", executable.c_str(), why.c_str());
        return nullptr;
    };

    int port = AwaitPort(launched, deadline, options.startLimit, options.waitHook, error);
    // AwaitPort has already filled in the error and seen to the browser's end, so only the
    // descriptors remain to be closed.
    if (port == 0) {
        ::close(launched.keeperControl);
        ::close(launched.keeperStatus);
        return nullptr;
    }
    std::string why;
    auto transport = WebSocketTransport::Connect(port, "/session", deadline, why, options.messageLimit);
    if (!transport) {
        return failed(why);
    }
    auto connection =
        std::make_shared<chromium::Connection>(std::move(transport), std::make_shared<BidiDialect>());
    // Set before the first request, so that the waits for the session's replies can be cancelled
    // too.
    connection->SetWaitHook(options.waitHook);
    std::shared_ptr<FirefoxProcess> process(new FirefoxProcess(launched, connection));
    // The first request: until it is answered, another program on this computer could take the session.
    // Dialogs stay for the player to answer, as they do on Chromium; the question whether to leave a page
    // is named apart, as a session would otherwise answer it by leaving.
    nlohmann::json capabilities = {
        {"alwaysMatch",
         {{"acceptInsecureCerts", false},
          {"unhandledPromptBehavior", {{"default", "ignore"}, {"beforeUnload", "ignore"}}}}}};
    Reply session = connection->Call("", "session.new", {{"capabilities", capabilities}}, deadline);
    if (!session.Ok()) {
        // The process object is destroyed on return, after failed has closed these descriptors;
        // its destructor must not close the same numbers again.
        process->m_launched.keeperControl = process->m_launched.keeperStatus = -1;
        // A refusal is taken to mean that another program holds the session, and the error then
        // begins with kSessionTaken. Other failures, such as no reply in time, get the general
        // message.
        if (session.status == ReplyStatus::Refused) {
            return failed(std::string(kSessionTaken) +
                          " before ORVELIN could (it refused ORVELIN's session: " + session.detail +
                          "); ORVELIN ended the browser and typed nothing");
        }
        return failed("the browser did not open a WebDriver BiDi session: " +
                      std::string(chromium::Describe(session.status)));
    }
    // Naming the module subscribes to all its events, and leaving out any contexts makes the
    // subscription cover every tab, later ones included.
    Reply subscribed = connection->Call("", "session.subscribe", {{"events", {"browsingContext"}}}, deadline);
    if (!subscribed.Ok()) {
        process->m_launched.keeperControl = process->m_launched.keeperStatus = -1;
        return failed("the browser refused to report its pages' events: " + subscribed.detail);
    }
    return process;
}

bool FirefoxProcess::ListContexts(std::vector<ContextInfo>& contexts, Deadline deadline) {
    // Depth 0 leaves out child contexts, so frames are not listed, only tabs.
    Reply tree = m_connection->Call("", "browsingContext.getTree", {{"maxDepth", 0}}, deadline);
    if (!tree.Ok() || !tree.result["contexts"].is_array()) {
        return false;
    }
    // Cleared only after a good reply, so the caller's list is untouched on failure. Entries
    // without an id are skipped below, and a missing address becomes an empty one.
    contexts.clear();
    for (const auto& context : tree.result["contexts"]) {
        if (context.is_object() && context.contains("context")) {
            contexts.push_back(
                {context.value("context", std::string()), context.value("url", std::string())});
        }
    }
    return true;
}

bool FirefoxProcess::CreateContext(std::string& context, Deadline deadline) {
    Reply created = m_connection->Call("", "browsingContext.create", {{"type", "tab"}}, deadline);
    if (!created.Ok()) {
        return false;
    }
    // A reply without an id counts as a failure, though context has been emptied by then.
    context = created.result.value("context", std::string());
    return !context.empty();
}

std::shared_ptr<FirefoxPage> FirefoxProcess::OpenPage(const std::string& context, Deadline deadline,
                                                      std::string& error) {
    // The map holds weak pointers, so it keeps no page alive. An expired or unusable entry is
    // replaced by a new page below.
    auto found = m_pages.find(context);
    if (found != m_pages.end()) {
        if (auto page = found->second.lock(); page && page->IsUsable()) {
            return page;
        }
    }
    if (!IsConnected()) {
        error = chromium::Describe(ReplyStatus::Closed);
        return nullptr;
    }
    // shared_from_this needs this object to be owned by a shared_ptr already, which the private
    // constructor and Start ensure.
    auto page = std::make_shared<FirefoxPage>(shared_from_this(), context);
    page->Start(deadline);
    m_pages[context] = page;
    return page;
}

bool FirefoxProcess::Close() {
    if (m_connection->IsClosed()) {
        return false;
    }
    // A browser that let a request go unanswered gets only the short wait to close by itself.
    auto limit = m_connection->Answering("") ? std::chrono::milliseconds(5000) : chromium::kAnswerCheckLimit;
    // The WebSocket closes when the browser has gone; a browser that will not go is ended.
    Deadline deadline = SteadyClock::now() + limit;
    // Posted, not called: what counts is that the connection closes, not the reply.
    m_connection->Post("", "browser.close", {}, {}, deadline);
    while (!m_connection->IsClosed() && !m_connection->WaitCancelled() && SteadyClock::now() < deadline) {
        m_connection->Pump(deadline);
    }
    // Reached with the connection still open only when the time ran out or the wait was cancelled.
    // A cancelled wait sends no signal, and true is still returned, so true means the browser was
    // asked, not that it has gone.
    if (!m_connection->IsClosed() && !m_connection->WaitCancelled()) {
        ::kill(m_launched.pid, SIGTERM);
        m_connection->Close();
    }
    return true;
}

std::string FirefoxProcess::HowItEnded() {
    if (m_howItEnded) {
        return *m_howItEnded;
    }
    // Checked before the keeper's report, which could only tell how the browser ended and not why
    // it was ended from here.
    if (*m_endedForBreakingTheBounds) {
        m_howItEnded =
            "ORVELIN ended the browser, as it sent a message past the size limit of its connection";
        return *m_howItEnded;
    }
    std::string ended;
    if (m_launched.keeperStatus < 0 ||
        !chromium::ReadEndFromKeeper(m_launched.keeperStatus, m_keeperSaid, ended)) {
        // Nothing is cached while the end is unknown, so a later call looks again; once known, the
        // answer stays the same.
        return {};
    }
    m_howItEnded = ended;
    return ended;
}

}  // namespace firefox

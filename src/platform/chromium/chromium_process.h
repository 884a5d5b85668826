#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chromium/browser_launch.h"
#include "platform/chromium/browser_session.h"
#include "platform/chromium/cdp_connection.h"

// One browser this program started and our end of its DevTools pipe. Destroying it lets go of the pipe
// (the keeper takes over and the window stays open); only Close ends the browser.
namespace chromium {

class PageSession;

// What the connection watches of a browser's process (Connection::WatchBrowser): stopped, and its CPU
// time.
Connection::Activity ActivityOf(pid_t pid);
// Ends the browser and the helpers that share its process group, at once.
void EndBrowser(pid_t pid);

class ChromiumProcess : public std::enable_shared_from_this<ChromiumProcess> {
public:
    // Starts a browser and waits until it answers; on failure its last stderr lines go to stderr.
    static std::shared_ptr<ChromiumProcess> Start(const LaunchOptions& options, std::string& error);
    ~ChromiumProcess();
    ChromiumProcess(const ChromiumProcess&) = delete;
    ChromiumProcess& operator=(const ChromiumProcess&) = delete;

    // The session of a page target, shared by every handle on it.
    std::shared_ptr<PageSession> OpenPage(const std::string& targetId, Deadline deadline, std::string& error);
    // Asks the browser to close and waits a little for it to be gone: the close's own deadline.
    bool Close();

    bool IsConnected() const { return !m_connection->IsClosed(); }
    // Once the browser has ended: how, in words, with its most telling error line on a line of its own;
    // empty while it runs or when its keeper cannot tell. It asks the browser nothing and never waits
    // for it.
    std::string HowItEnded();
    const std::shared_ptr<Connection>& SharedConnection() const { return m_connection; }
    BrowserSession& Browser() { return m_browser; }
    pid_t Pid() const { return m_launched.pid; }
    pid_t KeeperPid() const { return m_launched.keeperPid; }
    const std::string& Executable() const { return m_launched.executable; }
    const std::string& Profile() const { return m_launched.profile; }

private:
    ChromiumProcess(const LaunchedBrowser& launched, std::size_t messageLimit);
    void OnBrowserEvent(const std::string& method, const nlohmann::json& params);
    enum class FirstAnswer { Answered, Ended, Failed, TimedOut, Stopped, Still };
    // Until the browser answers its first request, it ends, it writes what no browser writes, or it shows
    // no sign of life for a while; the cause of a failure of the connection's own in cause.
    FirstAnswer AwaitFirstAnswer(Deadline deadline, std::string& cause);
    // Why a start failed, from how it did, the keeper's report and how long it took, with the browser's
    // most telling error line on a line of its own.
    static std::string FailedStartText(FirstAnswer answer, const std::string& cause,
                                       const std::string& report, SteadyClock::duration waited,
                                       std::chrono::milliseconds limit);

    LaunchedBrowser m_launched;
    // Set when the program itself ended the browser, for breaking the pipe's rules.
    std::shared_ptr<bool> m_endedForBreakingThePipe = std::make_shared<bool>(false);
    std::string m_keeperSaid;  // what the keeper has told on its status pipe since the browser answered
    std::optional<std::string> m_howItEnded;
    std::shared_ptr<Connection> m_connection;
    BrowserSession m_browser;
    std::map<std::string, std::weak_ptr<PageSession>> m_pages;  // by target id
};

}  // namespace chromium

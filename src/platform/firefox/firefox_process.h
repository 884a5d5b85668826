#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chromium/browser_launch.h"
#include "platform/chromium/cdp_connection.h"

// One Firefox this program started, its WebDriver BiDi session and the WebSocket it runs over. The
// session is ours before anything else is asked of the browser: one that another program took first
// ends the browser. Destroying this lets go of the WebSocket and leaves the window open (its keeper
// removes the profile once it ends); only Close ends the browser.
namespace firefox {

using chromium::Deadline;
using chromium::SteadyClock;

class FirefoxPage;

struct FirefoxOptions {
    // Empty: FIREFOX_PATH, then the usual names on PATH.
    std::string executable;
    // Unset: headless only when there is no display to show a window on.
    std::optional<bool> headless;
    std::chrono::milliseconds startLimit{20000};
    std::vector<std::string> extraArguments;
    // The most one message from the browser may hold.
    std::size_t messageLimit = chromium::kMessageLimit;
    // What the waits on the browser let happen while they last (Connection::SetWaitHook); none: nothing.
    platform::WaitHook* waitHook = nullptr;
};

// The first words of the reason a start fails when another program took the browser's session first.
inline constexpr const char* kSessionTaken = "another program took control of the browser";

// A top-level browsing context: a tab.
struct ContextInfo {
    std::string context;
    std::string url;
};

class FirefoxProcess : public std::enable_shared_from_this<FirefoxProcess> {
public:
    // Starts Firefox and makes the session ours; on failure it is ended and error says why.
    static std::shared_ptr<FirefoxProcess> Start(const FirefoxOptions& options, std::string& error);
    ~FirefoxProcess();
    FirefoxProcess(const FirefoxProcess&) = delete;
    FirefoxProcess& operator=(const FirefoxProcess&) = delete;

    bool ListContexts(std::vector<ContextInfo>& contexts, Deadline deadline);
    bool CreateContext(std::string& context, Deadline deadline);
    // The page of a context, shared by every handle on it.
    std::shared_ptr<FirefoxPage> OpenPage(const std::string& context, Deadline deadline, std::string& error);
    // Asks the browser to close and waits a little for it to be gone.
    bool Close();

    bool IsConnected() const { return !m_connection->IsClosed(); }
    // As ChromiumProcess::HowItEnded: how it ended, once it has; it asks the browser nothing.
    std::string HowItEnded();
    const std::shared_ptr<chromium::Connection>& SharedConnection() const { return m_connection; }
    pid_t Pid() const { return m_launched.pid; }
    pid_t KeeperPid() const { return m_launched.keeperPid; }
    const std::string& Executable() const { return m_launched.executable; }
    const std::string& Profile() const { return m_launched.profile; }

private:
    FirefoxProcess(const chromium::LaunchedBrowser& launched,
                   std::shared_ptr<chromium::Connection> connection);

    chromium::LaunchedBrowser m_launched;
    // Set when the program itself ended the browser, for breaking the protocol's bounds.
    std::shared_ptr<bool> m_endedForBreakingTheBounds = std::make_shared<bool>(false);
    std::string m_keeperSaid;
    std::optional<std::string> m_howItEnded;
    std::shared_ptr<chromium::Connection> m_connection;
    std::map<std::string, std::weak_ptr<FirefoxPage>> m_pages;  // by context
};

}  // namespace firefox

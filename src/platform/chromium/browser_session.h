#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/chromium/cdp_connection.h"

// The browser's own session on the connection: its targets (the pages and windows), attaching to them, and
// closing the browser. The only place that speaks the browser's Target and Browser domains.
namespace chromium {

struct PageTarget {
    std::string targetId;
    std::string title;
    std::string url;
};

class BrowserSession {
public:
    explicit BrowserSession(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

    bool ListPages(std::vector<PageTarget>& pages, Deadline deadline);
    bool TargetInfo(const std::string& targetId, PageTarget& info, Deadline deadline);
    // Opens a new window on the address; its target id.
    bool CreatePage(const std::string& url, std::string& targetId, Deadline deadline);
    // The session id of the target, which its requests then carry.
    Reply Attach(const std::string& targetId, std::string& sessionId, Deadline deadline);
    // No more events of the session, not waited for; the page itself stays as it is.
    void Detach(const std::string& sessionId, Deadline sendBy);
    // Shows the target's window or minimises it. hasWindow is false when the browser gave no window for it,
    // as a headless one does.
    Reply ShowWindow(const std::string& targetId, bool visible, bool& hasWindow, Deadline deadline);
    // Asks the browser to close, not waited for: the pipe closes when it has gone.
    bool PostClose(Deadline sendBy);

    // Events of the browser's own session, such as a target that ended.
    void Listen(Connection::EventHandler handler) { m_connection->Listen("", std::move(handler)); }
    void StopListening() { m_connection->StopListening(""); }
    // False while the browser has let a request go unanswered and not replied since.
    bool Answering() const { return m_connection->Answering(""); }

private:
    std::shared_ptr<Connection> m_connection;
};

}  // namespace chromium

/*
 * Wraps browser-wide DevTools commands as requests on a shared connection, sent under the empty
 * session id that stands for the browser itself. A target id from ListPages or CreatePage goes
 * into Attach, and the session id it yields is what Detach later takes. Detach and PostClose only
 * send, while the other methods wait for a reply until their deadline.
 */
#include "platform/chromium/browser_session.h"

namespace chromium {

bool BrowserSession::ListPages(std::vector<PageTarget>& pages, Deadline deadline) {
    Reply reply = m_connection->Call("", "Target.getTargets", {}, deadline);
    if (!reply.Ok()) {
        return false;
    }
    // Cleared only after a good reply, so a failed call leaves the caller's list as it was.
    pages.clear();
    nlohmann::json infos = reply.result.value("targetInfos", nlohmann::json::array());
    for (const auto& info : infos) {
        if (info.value("type", std::string()) == "page") {
            pages.push_back({info.value("targetId", std::string()), info.value("title", std::string()),
                             info.value("url", std::string())});
        }
    }
    return true;
}

bool BrowserSession::TargetInfo(const std::string& targetId, PageTarget& info, Deadline deadline) {
    Reply reply = m_connection->Call("", "Target.getTargetInfo", {{"targetId", targetId}}, deadline);
    if (!reply.Ok() || !reply.result.contains("targetInfo")) {
        return false;
    }
    const auto& target = reply.result["targetInfo"];
    info = {targetId, target.value("title", std::string()), target.value("url", std::string())};
    return true;
}

bool BrowserSession::CreatePage(const std::string& url, std::string& targetId, Deadline deadline) {
    Reply reply =
        m_connection->Call("", "Target.createTarget", {{"url", url}, {"newWindow", true}}, deadline);
    if (!reply.Ok()) {
        return false;
    }
    targetId = reply.result.value("targetId", std::string());
    // A good reply without a target id counts as a failure too, with targetId left empty.
    return !targetId.empty();
}

// With flatten, the session's messages share this connection and are told apart by their
// sessionId, which Connection uses to find the listener. On failure sessionId is left unchanged.
Reply BrowserSession::Attach(const std::string& targetId, std::string& sessionId, Deadline deadline) {
    Reply reply = m_connection->Call("", "Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}},
                                     deadline);
    if (reply.Ok()) {
        sessionId = reply.result.value("sessionId", std::string());
    }
    return reply;
}

void BrowserSession::Detach(const std::string& sessionId, Deadline sendBy) {
    m_connection->Post("", "Target.detachFromTarget", {{"sessionId", sessionId}}, {}, sendBy);
}

Reply BrowserSession::ShowWindow(const std::string& targetId, bool visible, bool& hasWindow,
                                 Deadline deadline) {
    Reply window = m_connection->Call("", "Browser.getWindowForTarget", {{"targetId", targetId}}, deadline);
    // Any failed reply clears hasWindow, a timeout as well as a refusal, so the returned status is
    // needed to tell them apart.
    hasWindow = window.Ok();
    if (!hasWindow) {
        return window;
    }
    nlohmann::json bounds = {{"windowState", visible ? "normal" : "minimized"}};
    return m_connection->Call("", "Browser.setWindowBounds",
                              {{"windowId", window.result.value("windowId", 0)}, {"bounds", bounds}},
                              deadline);
}

bool BrowserSession::PostClose(Deadline sendBy) {
    // True means only that the request was written.
    return m_connection->Post("", "Browser.close", {}, {}, sendBy);
}

}  // namespace chromium

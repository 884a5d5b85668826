/*
 * Passes the requests, handlers and failures of one target on to the shared connection, adding the
 * session id to each call, so the id is what keeps sessions apart.
 */
#include "platform/chromium/cdp_session.h"

#include <utility>

namespace chromium {

Session::Session(std::shared_ptr<Connection> connection, std::string sessionId)
    : m_connection(std::move(connection)), m_sessionId(std::move(sessionId)) {}

Session::~Session() {
    // The connection is shared and may outlive this session, so its handler is taken off first;
    // requests still waiting then end as PageGone.
    m_connection->StopListening(m_sessionId);
    m_connection->FailPending(m_sessionId, ReplyStatus::PageGone);
}

Reply Session::Call(const std::string& method, const nlohmann::json& params, Deadline deadline) {
    return m_connection->Call(m_sessionId, method, params, deadline);
}

bool Session::Post(const std::string& method, const nlohmann::json& params, Deadline sendBy,
                   Connection::ReplyHandler onReply) {
    return m_connection->Post(m_sessionId, method, params, std::move(onReply), sendBy);
}

void Session::Listen(Connection::EventHandler handler) {
    m_connection->Listen(m_sessionId, std::move(handler));
}

void Session::FailPending(ReplyStatus status) { m_connection->FailPending(m_sessionId, status); }

}  // namespace chromium

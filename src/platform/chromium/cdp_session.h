#pragma once

#include <memory>
#include <string>

#include "platform/chromium/cdp_connection.h"

// One attached target (a page) on the shared connection: its requests carry the session id, and only its
// events come to it.
namespace chromium {

class Session {
public:
    Session(std::shared_ptr<Connection> connection, std::string sessionId);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Reply Call(const std::string& method, const nlohmann::json& params, Deadline deadline);
    bool Post(const std::string& method, const nlohmann::json& params, Deadline sendBy,
              Connection::ReplyHandler onReply = {});
    // The trivial request that checks whether the page answers again after it let one go unanswered.
    void CheckAnsweringWith(const std::string& method, const nlohmann::json& params) {
        m_connection->CheckAnsweringWith(m_sessionId, method, params);
    }
    void Listen(Connection::EventHandler handler);
    void FailPending(ReplyStatus status);
    // Handles whatever the connection has received by now.
    void Pump() { m_connection->Pump(SteadyClock::now()); }
    // Waits for something to arrive no later than until, then handles what has.
    void Pump(Deadline until) { m_connection->Pump(until); }
    bool IsClosed() const { return m_connection->IsClosed(); }
    Connection& Browser() { return *m_connection; }
    const Connection& Browser() const { return *m_connection; }
    // False once the browser or this page let a request go unanswered and has not answered since.
    bool Answering() const {
        return !m_connection->IsClosed() && m_connection->Answering("") &&
               m_connection->Answering(m_sessionId);
    }

private:
    std::shared_ptr<Connection> m_connection;
    std::string m_sessionId;
};

}  // namespace chromium

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/chromium/pipe_transport.h"

// The DevTools connection: numbered requests matched to their replies, events handed to whoever
// listens to their session. Nothing above the session layer sees an id.
namespace chromium {

struct Reply {
    bool ok = false;
    nlohmann::json result;  // the reply's result when ok
    std::string error;      // why not, when not ok
};

class Connection {
public:
    using EventHandler = std::function<void(const std::string& method, const nlohmann::json& params)>;
    using ReplyHandler = std::function<void(const Reply& reply)>;

    explicit Connection(std::unique_ptr<PipeTransport> transport);

    // Sends a request and waits for its reply until the deadline. It fails at once when the pipe closes
    // or FailPending names its session.
    Reply Call(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
               Deadline deadline);
    // Sends a request without waiting; its reply, if it ever comes, goes to onReply.
    bool Post(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
              ReplyHandler onReply = {});
    // Handles what has arrived, waiting for something no later than the deadline.
    void Pump(Deadline deadline);

    // Events of one session (the empty id: the browser's own) go to its one handler.
    void Listen(const std::string& sessionId, EventHandler handler);
    void StopListening(const std::string& sessionId);

    // Every request of the session that is still waiting fails now with the reason given.
    void FailPending(const std::string& sessionId, const std::string& reason);
    bool IsClosed() const { return m_closed; }
    void Close();

    // Requests sent so far, for the benchmark.
    int64_t RequestCount() const { return m_requestCount; }

private:
    struct Pending {
        std::string sessionId;
        bool done = false;
        Reply reply;
        ReplyHandler onReply;  // set for posted requests
    };

    int64_t Send(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                 ReplyHandler onReply);
    // Reads and handles one message; false when nothing came before the deadline or the pipe closed.
    bool HandleOne(Deadline deadline);
    void Dispatch(const std::string& text);
    void Complete(int64_t id, Reply reply);
    void FailAll(const std::string& reason);

    std::unique_ptr<PipeTransport> m_transport;
    std::map<int64_t, Pending> m_pending;
    std::map<std::string, EventHandler> m_listeners;
    int64_t m_nextId = 0;
    int64_t m_requestCount = 0;
    bool m_closed = false;
};

}  // namespace chromium

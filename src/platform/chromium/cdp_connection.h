#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/chromium/message_transport.h"
#include "platform/chromium/reply.h"
#include "platform/chromium/runtime_calls.h"
#include "platform/wait_hook.h"

// The DevTools connection: numbered requests matched to their replies, events handed to whoever
// listens to their session. Nothing above the session layer sees an id. Its answering checks are in
// connection_answering.cpp. WebDriver BiDi numbers its requests the same way and differs only in how a
// message is written (its Dialect).
namespace chromium {

// The JSON text of a value; none when it holds a string that is no UTF-8, which JSON cannot carry.
std::optional<std::string> JsonText(const nlohmann::json& value);

// The browser's trivial request, answered as soon as it runs: the answering check and the probe of a
// request's long wait send it, and so does the browser's start.
inline constexpr const char* kBrowserVersionMethod = "Browser.getVersion";

// How requests are written and messages read in one protocol; DevTools' by default.
class Dialect {
public:
    // A message as the connection handles it: a reply (its id above 0) or an event of a session.
    struct Incoming {
        int64_t id = 0;
        Reply reply;
        std::string sessionId;  // of an event; the empty id for the browser's own
        std::string method;
        nlohmann::json params;
    };

    virtual ~Dialect() = default;
    // No text when a value of the request cannot be written (a string that is no UTF-8): that request
    // is refused, and nothing is thrown past it.
    virtual std::optional<std::string> Request(int64_t id, const std::string& sessionId,
                                               const std::string& method, const nlohmann::json& params) const;
    // False when the message is no message of the protocol; it may be taken apart.
    virtual bool Read(nlohmann::json& message, Incoming& incoming) const;
    // The trivial request that the browser answers as soon as it runs; a session's is given by
    // CheckAnsweringWith.
    virtual chromium::Request Trivial() const;
};

class Connection {
public:
    using EventHandler = std::function<void(const std::string& method, const nlohmann::json& params)>;
    using ReplyHandler = std::function<void(const Reply& reply)>;

    explicit Connection(std::unique_ptr<MessageTransport> transport,
                        std::shared_ptr<const Dialect> dialect = std::make_shared<Dialect>());

    // Sends a request and waits for its reply until the deadline, the one deadline of sending and waiting. It
    // fails at once when the pipe closes or FailPending names its session. Once a request has gone
    // unanswered, the browser's or the session's next one first checks with a short wait that it answers
    // again, and fails with NotAnswering when it does not; while that check goes unanswered, the ones after
    // it fail at once. So a hung page costs the full wait once, not on every request; a hung browser, which
    // answers no probe, about two seconds; a stopped one nothing (see WatchBrowser).
    // The check's answer, or any reply that comes late, clears the mark.
    Reply Call(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
               Deadline deadline);
    // Sends a request without waiting; its reply, if it ever comes, goes to onReply (none: dropped). Sending
    // it waits for room in the pipe until the deadline of the operation it is part of.
    bool Post(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
              ReplyHandler onReply, Deadline sendBy);
    // Handles what has arrived, waiting for something no later than the deadline.
    void Pump(Deadline deadline);

    // Events of one session (the empty id: the browser's own) go to its one handler.
    void Listen(const std::string& sessionId, EventHandler handler);
    // No more events of the session, and its answering check goes with them.
    void StopListening(const std::string& sessionId);
    // The trivial request that checks whether a session answers again, given by the session's owner, who
    // knows what its target answers at once; the browser's own (kBrowserVersionMethod) until then.
    void CheckAnsweringWith(const std::string& sessionId, const std::string& method,
                            const nlohmann::json& params);

    // Every request of the session that is still waiting fails now with the status given.
    void FailPending(const std::string& sessionId, ReplyStatus status);
    bool IsClosed() const { return m_closed; }
    // Why it closed: Closed (the pipe closed, or we let go) or Broken; Ok while it is open.
    ReplyStatus ClosedWith() const { return m_closed ? m_closedWith : ReplyStatus::Ok; }
    void Close();
    // False while the browser (the empty id) or the session has let a request go unanswered and not
    // replied since.
    bool Answering(const std::string& sessionId) const { return m_silent.count(sessionId) == 0; }
    // What the browser's process does: stopped, it cannot answer at all, and its requests then fail at
    // once, as NotAnswering, instead of after their wait; the CPU time it uses tells a busy browser from a
    // hung one. Asked before each request and every so often while one waits.
    struct Activity {
        bool stopped = false;
        unsigned long long cpuTicks = 0;
    };
    void WatchBrowser(std::function<Activity()> activity) { m_activity = std::move(activity); }
    // Every wait on the browser goes in short slices, between which the hook lets the player's windows
    // run; once it says the run was cancelled, a request that waits fails as Cancelled and no new wait
    // takes any time. None: each wait lasts until its deadline.
    void SetWaitHook(platform::WaitHook* hook) { m_waitHook = hook; }
    bool WaitCancelled() const { return m_waitHook != nullptr && m_waitHook->Cancelled(); }
    // Called once when the browser breaks the pipe's rules (a message past the size limit); the
    // connection has closed by then.
    void OnBroken(std::function<void()> handler) { m_onBroken = std::move(handler); }

    // Bytes the browser has written so far, and how many of its messages were not a protocol message
    // (not a JSON object), which no browser writes: signs of a browser that runs, and of one that is none.
    uint64_t BytesReceived() const { return m_transport->BytesRead(); }
    uint64_t UnreadableMessages() const { return m_unreadable; }

    // Requests sent so far, for the benchmark.
    int64_t RequestCount() const { return m_requestCount; }
    // Bytes of the requests sent so far, for the tests of what a call sends.
    uint64_t BytesSent() const { return m_bytesSent; }

private:
    struct Pending {
        std::string sessionId;
        bool done = false;
        Reply reply;
        ReplyHandler onReply;  // set for posted requests
    };

    // The request's id; 0 when the connection is closed, kNotSent when the pipe stayed full until the
    // deadline, kNotWritable when the dialect could not write it.
    int64_t Send(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                 ReplyHandler onReply, Deadline deadline);
    static constexpr int64_t kNotSent = -1;
    static constexpr int64_t kNotWritable = -2;
    Reply Await(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                Deadline deadline);
    // True when the scope is not marked, or answers a trivial request within the short wait.
    bool CheckAnswering(const std::string& sessionId, Deadline deadline);
    void MarkUnanswered(const std::string& sessionId, uint64_t messagesBefore);
    void Answered(const std::string& sessionId);
    // Reads and handles one message; false when nothing came before the deadline, the pipe closed or the
    // wait was cancelled.
    bool HandleOne(Deadline deadline);
    void Dispatch(const std::string& text);
    void Complete(int64_t id, Reply reply);
    void FailAll(ReplyStatus status);
    void Shut(ReplyStatus status);
    // True when the watch says the browser is stopped; it then counts as not answering.
    bool Stopped();
    // While one request waits: after a quiet while, asks the browser its trivial question, and tells when
    // neither that is answered nor anything else comes nor the browser works for the probe's limit.
    class Probe {
    public:
        explicit Probe(uint64_t bytes) : m_bytes(bytes), m_quietSince(SteadyClock::now()) {}
        bool Hung(Connection& connection, Deadline deadline);

    private:
        uint64_t m_bytes;
        SteadyClock::time_point m_quietSince;
        std::optional<SteadyClock::time_point> m_sentAt;
        unsigned long long m_ticks = 0;
    };

    std::unique_ptr<MessageTransport> m_transport;
    std::shared_ptr<const Dialect> m_dialect;
    std::map<int64_t, Pending> m_pending;
    std::map<std::string, EventHandler> m_listeners;
    struct Check {
        std::string method;
        nlohmann::json params;
    };
    std::map<std::string, Check> m_checks;  // by session
    int64_t m_nextId = 0;
    int64_t m_requestCount = 0;
    uint64_t m_bytesSent = 0;  // the messages with their end
    uint64_t m_messagesRead = 0;
    uint64_t m_unreadable = 0;
    std::set<std::string> m_silent;                             // scopes that let a request go unanswered
    std::map<std::string, SteadyClock::time_point> m_checking;  // checks sent and not yet answered
    std::function<void()> m_onBroken;
    std::function<Activity()> m_activity;
    platform::WaitHook* m_waitHook = nullptr;
    bool m_closed = false;
    ReplyStatus m_closedWith = ReplyStatus::Closed;
};

}  // namespace chromium

#include "platform/chromium/cdp_connection.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/chromium/json_reader.h"

namespace chromium {

namespace {

// How often a request that waits looks whether the browser has been stopped meanwhile.
constexpr std::chrono::milliseconds kStoppedCheckInterval{100};
// How long Pump goes on handling what keeps arriving, so that a flood of messages cannot hold its caller.
constexpr std::chrono::milliseconds kPumpSlice{100};
// The longest slice of a wait with a wait hook: the player's windows paint and a cancel is seen this often.
constexpr std::chrono::milliseconds kWaitSlice{20};

}  // namespace

std::optional<std::string> JsonText(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;
    }
}

std::optional<std::string> Dialect::Request(int64_t id, const std::string& sessionId,
                                            const std::string& method, const nlohmann::json& params) const {
    std::optional<std::string> methodText = JsonText(method);
    std::optional<std::string> sessionText = JsonText(sessionId);
    std::optional<std::string> paramsText = params.is_null() ? std::string("{}") : JsonText(params);
    if (!methodText || !sessionText || !paramsText) {
        return std::nullopt;
    }
    std::string text = "{\"id\":" + std::to_string(id) + ",\"method\":" + *methodText;
    if (!sessionId.empty()) {
        text += ",\"sessionId\":" + *sessionText;
    }
    text += ",\"params\":" + *paramsText + "}";
    return text;
}

bool Dialect::Read(nlohmann::json& message, Incoming& incoming) const {
    auto session = message.find("sessionId");
    if (session != message.end() && session->is_string()) {
        incoming.sessionId = session->get<std::string>();
    }
    auto id = message.find("id");
    if (id != message.end() && id->is_number_integer()) {
        incoming.id = id->get<int64_t>();
        auto error = message.find("error");
        if (error != message.end()) {
            incoming.reply.status = ReplyStatus::Refused;
            incoming.reply.detail =
                error->is_object() ? error->value("message", std::string()) : std::string();
        } else {
            incoming.reply.status = ReplyStatus::Ok;
            auto result = message.find("result");
            if (result != message.end()) {
                incoming.reply.result = std::move(*result);
            }
        }
        return true;
    }
    auto method = message.find("method");
    if (method != message.end() && method->is_string()) {
        incoming.method = method->get<std::string>();
        auto params = message.find("params");
        incoming.params = params != message.end() ? std::move(*params) : nlohmann::json::object();
    }
    return true;
}

chromium::Request Dialect::Trivial() const { return {kBrowserVersionMethod, nlohmann::json::object()}; }

Connection::Connection(std::unique_ptr<MessageTransport> transport, std::shared_ptr<const Dialect> dialect)
    : m_transport(std::move(transport)), m_dialect(std::move(dialect)) {}

int64_t Connection::Send(const std::string& sessionId, const std::string& method,
                         const nlohmann::json& params, ReplyHandler onReply, Deadline deadline) {
    if (m_closed) {
        return 0;
    }
    int64_t id = m_nextId + 1;
    std::optional<std::string> written = m_dialect->Request(id, sessionId, method, params);
    if (!written) {
        return kNotWritable;
    }
    m_nextId = id;
    const std::string& text = *written;
    Pending& pending = m_pending[id];
    pending.sessionId = sessionId;
    pending.onReply = std::move(onReply);
    ++m_requestCount;
    if (!m_transport->Send(text, deadline)) {
        if (m_transport->IsClosed()) {
            Close();
            return 0;
        }
        m_pending.erase(id);
        return kNotSent;
    }
    m_bytesSent += text.size() + 1;
    return id;
}

Reply Connection::Call(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                       Deadline deadline) {
    if (m_closed) {
        return Reply::Failed(ReplyStatus::Closed);
    }
    if (WaitCancelled()) {
        return Reply::Failed(ReplyStatus::Cancelled, method);
    }
    // Nothing is sent to a stopped browser, which would do it long after the caller gave up.
    if (Stopped()) {
        return Reply::Failed(ReplyStatus::NotAnswering);
    }
    // A session's messages pass through the browser, so a browser that does not answer fails them too.
    if (!CheckAnswering("", deadline) || (!sessionId.empty() && !CheckAnswering(sessionId, deadline))) {
        return m_closed          ? Reply::Failed(ReplyStatus::Closed)
               : WaitCancelled() ? Reply::Failed(ReplyStatus::Cancelled, method)
                                 : Reply::Failed(ReplyStatus::NotAnswering);
    }
    return Await(sessionId, method, params, deadline);
}

Reply Connection::Await(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                        Deadline deadline) {
    uint64_t messagesBefore = m_messagesRead;
    int64_t id = Send(sessionId, method, params, {}, deadline);
    if (id == 0) {
        return Reply::Failed(ReplyStatus::Closed);
    }
    if (id == kNotWritable) {
        // Nothing went to the browser, which says nothing about it.
        return Reply::Failed(ReplyStatus::Unwritable, method);
    }
    if (id == kNotSent) {
        // A browser that does not take in what it is sent does not read its pipe.
        MarkUnanswered(sessionId, messagesBefore);
        return Reply::Failed(ReplyStatus::TimedOut, method);
    }
    // A deadline gone before the request was sent says nothing about the browser.
    const bool waits = SteadyClock::now() < deadline;
    SteadyClock::time_point lastLook = SteadyClock::now();
    Probe probe(BytesReceived());
    for (;;) {
        auto found = m_pending.find(id);
        if (found == m_pending.end()) {
            return Reply::Failed(ReplyStatus::Closed);
        }
        if (found->second.done) {
            Reply reply = std::move(found->second.reply);
            m_pending.erase(found);
            return reply;
        }
        if (WaitCancelled()) {
            // Not the browser's doing: nothing is marked, and a late reply is dropped.
            m_pending.erase(found);
            return Reply::Failed(ReplyStatus::Cancelled, method);
        }
        // Checked after every message too, so that a stream of events cannot hold the call.
        if (SteadyClock::now() >= deadline) {
            // Its late reply, if any, finds no one waiting and is dropped.
            m_pending.erase(found);
            if (waits) {
                MarkUnanswered(sessionId, messagesBefore);
            }
            return Reply::Failed(ReplyStatus::TimedOut, method);
        }
        HandleOne(std::min(deadline, SteadyClock::now() + kStoppedCheckInterval));
        if (SteadyClock::now() - lastLook >= kStoppedCheckInterval) {
            lastLook = SteadyClock::now();
            if (Stopped() || probe.Hung(*this, deadline)) {
                m_pending.erase(id);
                m_silent.insert(sessionId);
                return Reply::Failed(ReplyStatus::NotAnswering, method);
            }
        }
    }
}

bool Connection::Post(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                      ReplyHandler onReply, Deadline sendBy) {
    if (!onReply) {
        onReply = [](const Reply&) {};
    }
    int64_t id = Send(sessionId, method, params, std::move(onReply), sendBy);
    return id > 0;
}

void Connection::Pump(Deadline deadline) {
    // The first read may wait; the rest only take what has already arrived.
    if (!HandleOne(deadline)) {
        return;
    }
    Deadline limit = std::max(deadline, SteadyClock::now()) + kPumpSlice;
    while (SteadyClock::now() < limit && HandleOne(SteadyClock::now())) {
    }
}

bool Connection::HandleOne(Deadline deadline) {
    if (m_closed) {
        return false;
    }
    // A cancelled run waits no more, but still takes what has arrived.
    if (WaitCancelled()) {
        deadline = std::min(deadline, SteadyClock::now());
    }
    std::string text;
    MessageTransport::ReadResult read = MessageTransport::ReadResult::Timeout;
    for (;;) {
        const Deadline slice = m_waitHook ? std::min(deadline, SteadyClock::now() + kWaitSlice) : deadline;
        read = m_transport->Read(text, slice);
        if (read != MessageTransport::ReadResult::Timeout || !m_waitHook || SteadyClock::now() >= deadline) {
            break;
        }
        m_waitHook->WhileWaiting();
        if (m_waitHook->Cancelled()) {
            return false;
        }
    }
    switch (read) {
        case MessageTransport::ReadResult::Message:
            ++m_messagesRead;
            // Whatever comes shows that the browser runs; only a reply shows that a page does, as the
            // browser speaks for a page in some events while the page's own script hangs.
            Answered("");
            Dispatch(text);
            return true;
        case MessageTransport::ReadResult::Timeout:
            return false;
        case MessageTransport::ReadResult::Closed:
            Close();
            return false;
        case MessageTransport::ReadResult::TooLarge:
            Shut(ReplyStatus::Broken);
            if (m_onBroken) {
                std::function<void()> handler = std::move(m_onBroken);
                m_onBroken = {};
                handler();
            }
            return false;
    }
    return false;
}

void Connection::Dispatch(const std::string& text) {
    nlohmann::json message;
    Dialect::Incoming incoming;
    if (!ReadJson(text, message) || !message.is_object() || !m_dialect->Read(message, incoming)) {
        ++m_unreadable;
        return;
    }
    if (incoming.id > 0) {
        // The request tells whose reply it is, as not every protocol repeats it in the reply.
        auto pending = m_pending.find(incoming.id);
        Answered(pending != m_pending.end() ? pending->second.sessionId : incoming.sessionId);
        Complete(incoming.id, std::move(incoming.reply));
        return;
    }
    if (incoming.method.empty()) {
        return;
    }
    auto listener = m_listeners.find(incoming.sessionId);
    if (listener == m_listeners.end()) {
        return;
    }
    // A copy, so that a handler may stop listening while it runs.
    EventHandler handler = listener->second;
    handler(incoming.method, incoming.params);
}

void Connection::Complete(int64_t id, Reply reply) {
    auto found = m_pending.find(id);
    if (found == m_pending.end() || found->second.done) {
        return;
    }
    if (found->second.onReply) {
        ReplyHandler handler = std::move(found->second.onReply);
        m_pending.erase(found);
        handler(reply);
        return;
    }
    found->second.reply = std::move(reply);
    found->second.done = true;
}

void Connection::Listen(const std::string& sessionId, EventHandler handler) {
    m_listeners[sessionId] = std::move(handler);
}

void Connection::StopListening(const std::string& sessionId) {
    m_listeners.erase(sessionId);
    m_checks.erase(sessionId);
}

void Connection::FailPending(const std::string& sessionId, ReplyStatus status) {
    std::vector<int64_t> ids;
    for (const auto& [id, pending] : m_pending) {
        if (pending.sessionId == sessionId && !pending.done) {
            ids.push_back(id);
        }
    }
    for (int64_t id : ids) {
        Complete(id, Reply::Failed(status));
    }
}

void Connection::FailAll(ReplyStatus status) {
    std::vector<int64_t> ids;
    for (const auto& [id, pending] : m_pending) {
        if (!pending.done) {
            ids.push_back(id);
        }
    }
    for (int64_t id : ids) {
        Complete(id, Reply::Failed(status));
    }
}

void Connection::Close() { Shut(ReplyStatus::Closed); }

void Connection::Shut(ReplyStatus status) {
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_closedWith = status;
    m_transport->Close();
    FailAll(status);
}

}  // namespace chromium

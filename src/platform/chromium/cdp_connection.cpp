#include "platform/chromium/cdp_connection.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/chromium/json_reader.h"
#include "platform/chromium/request_limits.h"

namespace chromium {

namespace {

// How long a request waits for the answer to a check still on its way, so that a browser that runs again
// is seen at once, while one that does not costs each request no more than this.
constexpr std::chrono::milliseconds kCheckGrace{10};
// How long a request waits with nothing at all coming from the browser before it asks the browser's own
// trivial question, and how long that may then go unanswered while the browser's process uses no CPU
// time before the browser counts as hung. A live browser answers it at once, even while its page works or
// waits for the network; a busy one uses CPU time.
constexpr std::chrono::milliseconds kQuietBeforeProbe{700};
constexpr std::chrono::milliseconds kProbeLimit{1000};
// How often a request that waits looks whether the browser has been stopped meanwhile.
constexpr std::chrono::milliseconds kStoppedCheckInterval{100};
// How long Pump goes on handling what keeps arriving, so that a flood of messages cannot hold its caller.
constexpr std::chrono::milliseconds kPumpSlice{100};

}  // namespace

Connection::Connection(std::unique_ptr<PipeTransport> transport) : m_transport(std::move(transport)) {}

int64_t Connection::Send(const std::string& sessionId, const std::string& method,
                         const nlohmann::json& params, ReplyHandler onReply, Deadline deadline) {
    if (m_closed) {
        return 0;
    }
    int64_t id = ++m_nextId;
    std::string text = "{\"id\":" + std::to_string(id) + ",\"method\":" + nlohmann::json(method).dump();
    if (!sessionId.empty()) {
        text += ",\"sessionId\":" + nlohmann::json(sessionId).dump();
    }
    text += ",\"params\":" + (params.is_null() ? std::string("{}") : params.dump()) + "}";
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
    return id;
}

Reply Connection::Call(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                       Deadline deadline) {
    if (m_closed) {
        return Reply::Failed(ReplyStatus::Closed);
    }
    // Nothing is sent to a stopped browser, which would do it long after the caller gave up.
    if (Stopped()) {
        return Reply::Failed(ReplyStatus::NotAnswering);
    }
    // A session's messages pass through the browser, so a browser that does not answer fails them too.
    if (!CheckAnswering("", deadline) || (!sessionId.empty() && !CheckAnswering(sessionId, deadline))) {
        return Reply::Failed(m_closed ? ReplyStatus::Closed : ReplyStatus::NotAnswering);
    }
    return Await(sessionId, method, params, deadline);
}

bool Connection::CheckAnswering(const std::string& sessionId, Deadline deadline) {
    if (Answering(sessionId)) {
        return true;
    }
    // A trivial request rather than the caller's: a hung page is not handed work it would do long after
    // the caller gave up. Any reply clears the mark, an error as well. One check at a time: while the
    // last one is unanswered, later requests only give it a moment to arrive, so they fail almost at once.
    // A browser answers what it was sent once it runs again; a check is sent anew only after a full
    // request limit, in case one was lost.
    auto sent = m_checking.find(sessionId);
    const bool first = sent == m_checking.end();
    if (first || SteadyClock::now() - sent->second >= kRequestLimit) {
        m_checking[sessionId] = SteadyClock::now();
        auto given = m_checks.find(sessionId);
        if (given == m_checks.end()) {
            Post(sessionId, kBrowserVersionMethod, {}, {}, deadline);
        } else {
            Post(sessionId, given->second.method, given->second.params, {}, deadline);
        }
        // Only the first check waits for a live browser's answer; one sent anew only looks for it.
        Deadline check = std::min(deadline, SteadyClock::now() + (first ? kAnswerCheckLimit : kCheckGrace));
        while (!Answering(sessionId) && !m_closed && SteadyClock::now() < check) {
            HandleOne(check);
        }
    } else {
        // A moment for the answer a browser that was stopped gives as soon as it runs again.
        Deadline grace = std::min(deadline, SteadyClock::now() + kCheckGrace);
        while (!Answering(sessionId) && !m_closed && HandleOne(grace)) {
        }
    }
    return Answering(sessionId) && !m_closed;
}

Reply Connection::Await(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                        Deadline deadline) {
    uint64_t messagesBefore = m_messagesRead;
    int64_t id = Send(sessionId, method, params, {}, deadline);
    if (id == 0) {
        return Reply::Failed(ReplyStatus::Closed);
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

bool Connection::Probe::Hung(Connection& connection, Deadline deadline) {
    const auto now = SteadyClock::now();
    const uint64_t bytes = connection.BytesReceived();
    const unsigned long long ticks = connection.m_activity ? connection.m_activity().cpuTicks : 0;
    if (bytes != m_bytes || (m_sentAt && ticks != m_ticks)) {
        // Something came, or the browser works: it lives.
        m_bytes = bytes;
        m_quietSince = now;
        m_sentAt.reset();
        return false;
    }
    if (!m_sentAt) {
        if (now - m_quietSince >= kQuietBeforeProbe &&
            connection.Post("", kBrowserVersionMethod, {}, {}, std::min(deadline, now + kProbeLimit))) {
            m_sentAt = now;
            m_ticks = ticks;
        }
        return false;
    }
    if (now - *m_sentAt < kProbeLimit) {
        return false;
    }
    // The probe is the browser's check: a later request only looks for its answer.
    connection.m_silent.insert("");
    connection.m_checking[""] = *m_sentAt;
    return true;
}

bool Connection::Stopped() {
    if (!m_activity || !m_activity().stopped) {
        return false;
    }
    // Whatever it was asked, it answers once it runs again; until then it counts as not answering.
    m_silent.insert("");
    return true;
}

void Connection::Answered(const std::string& sessionId) {
    m_silent.erase(sessionId);
    m_checking.erase(sessionId);
}

void Connection::MarkUnanswered(const std::string& sessionId, uint64_t messagesBefore) {
    m_silent.insert(sessionId);
    // Nothing at all came meanwhile: the browser itself may have stopped, so its own requests are
    // checked first as well. A browser that still runs answers the check in a moment.
    if (m_messagesRead == messagesBefore) {
        m_silent.insert("");
    }
}

bool Connection::Post(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                      ReplyHandler onReply, Deadline sendBy) {
    if (!onReply) {
        onReply = [](const Reply&) {};
    }
    int64_t id = Send(sessionId, method, params, std::move(onReply), sendBy);
    return id != 0 && id != kNotSent;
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
    std::string text;
    switch (m_transport->Read(text, deadline)) {
        case PipeTransport::ReadResult::Message:
            ++m_messagesRead;
            // Whatever comes shows that the browser runs; only a reply shows that a page does, as the
            // browser speaks for a page in some events while the page's own script hangs.
            Answered("");
            Dispatch(text);
            return true;
        case PipeTransport::ReadResult::Timeout:
            return false;
        case PipeTransport::ReadResult::Closed:
            Close();
            return false;
        case PipeTransport::ReadResult::TooLarge:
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
    if (!ReadJson(text, message) || !message.is_object()) {
        ++m_unreadable;
        return;
    }
    auto id = message.find("id");
    if (id != message.end() && id->is_number_integer()) {
        auto session = message.find("sessionId");
        Answered(session != message.end() && session->is_string() ? session->get<std::string>() : "");
        Reply reply;
        auto error = message.find("error");
        if (error != message.end()) {
            reply.status = ReplyStatus::Refused;
            reply.detail = error->is_object() ? error->value("message", std::string()) : std::string();
        } else {
            reply.status = ReplyStatus::Ok;
            auto result = message.find("result");
            if (result != message.end()) {
                reply.result = std::move(*result);
            }
        }
        Complete(id->get<int64_t>(), std::move(reply));
        return;
    }
    auto method = message.find("method");
    if (method == message.end() || !method->is_string()) {
        return;
    }
    std::string sessionId = message.value("sessionId", std::string());
    auto listener = m_listeners.find(sessionId);
    if (listener == m_listeners.end()) {
        return;
    }
    // A copy, so that a handler may stop listening while it runs.
    EventHandler handler = listener->second;
    static const nlohmann::json kNoParams = nlohmann::json::object();
    auto params = message.find("params");
    handler(method->get<std::string>(), params != message.end() ? *params : kNoParams);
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

void Connection::CheckAnsweringWith(const std::string& sessionId, const std::string& method,
                                    const nlohmann::json& params) {
    m_checks[sessionId] = {method, params};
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

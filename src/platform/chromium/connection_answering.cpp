// The connection's answering checks: which scopes let a request go unanswered, the check that tells
// when they answer again, and the probe that tells a hung browser from a busy one while a request waits.
#include <algorithm>
#include <chrono>

#include "platform/chromium/cdp_connection.h"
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

}  // namespace

void Connection::CheckAnsweringWith(const std::string& sessionId, const std::string& method,
                                    const nlohmann::json& params) {
    m_checks[sessionId] = {method, params};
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
            Request trivial = m_dialect->Trivial();
            Post(sessionId, trivial.method, trivial.params, {}, deadline);
        } else {
            Post(sessionId, given->second.method, given->second.params, {}, deadline);
        }
        // Only the first check waits for a live browser's answer; one sent anew only looks for it.
        Deadline check = std::min(deadline, SteadyClock::now() + (first ? kAnswerCheckLimit : kCheckGrace));
        while (!Answering(sessionId) && !m_closed && !WaitCancelled() && SteadyClock::now() < check) {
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
        Request trivial = connection.m_dialect->Trivial();
        if (now - m_quietSince >= kQuietBeforeProbe &&
            connection.Post("", trivial.method, trivial.params, {}, std::min(deadline, now + kProbeLimit))) {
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

}  // namespace chromium

#include "platform/chromium/page_channel.h"

#include <utility>

namespace chromium {

PageChannel::PageChannel(std::shared_ptr<Connection> connection, std::string sessionId)
    : m_session(std::move(connection), std::move(sessionId)) {
    // A page that let a request go unanswered is asked the most trivial thing a page answers, rather than
    // handed work it would do long after the caller gave up.
    Request trivial = EvaluateRequest("0", ResultAs::Value);
    m_session.CheckAnsweringWith(trivial.method, trivial.params);
}

Reply PageChannel::Call(const Request& request, Deadline deadline) {
    ReplyStatus refusal = Refusal();
    Reply reply = refusal == ReplyStatus::Ok ? m_session.Call(request.method, request.params, deadline)
                                             : Reply::Failed(refusal);
    Note(reply.status);
    return reply;
}

// An open dialog does not hold this back, so a request that answers the dialog can go this way.
Reply PageChannel::CallDespiteDialog(const Request& request, Deadline deadline) {
    Reply reply = IsUsable() ? m_session.Call(request.method, request.params, deadline)
                             : Reply::Failed(ReplyStatus::PageGone);
    Note(reply.status);
    return reply;
}

// Neither pumps nor looks for a dialog, and its outcome does not reach LastFailure.
bool PageChannel::Post(const Request& request, Deadline sendBy, Connection::ReplyHandler onReply) {
    if (IsGone()) {
        return false;
    }
    return m_session.Post(request.method, request.params, sendBy, std::move(onReply));
}

ReplyStatus PageChannel::Refusal() {
    // The pump inside IsUsable comes before the dialog flag is read, so the flag is as fresh as it
    // can be.
    if (!IsUsable()) {
        return ReplyStatus::PageGone;
    }
    return m_dialogOpen ? ReplyStatus::DialogOpen : ReplyStatus::Ok;
}

bool PageChannel::IsUsable() {
    m_session.Pump();
    return !IsGone();
}

void PageChannel::Ended(bool crashed) {
    // Set before the waiting requests fail, so whatever runs on their failure already finds the
    // page gone.
    m_gone = true;
    // Once crashed stays crashed, even if a plain end is reported afterwards.
    m_crashed = m_crashed || crashed;
    m_session.FailPending(ReplyStatus::PageGone);
}

void PageChannel::DialogOpened() {
    m_dialogOpen = true;
    m_session.FailPending(ReplyStatus::DialogOpen);
}

void PageChannel::Note(ReplyStatus status) {
    // The same value would fail every attempt again, so it is told over the requests that succeed since.
    m_unwritable = m_unwritable || status == ReplyStatus::Unwritable;
    if (status == ReplyStatus::Ok) {
        m_failure = platform::RequestFailure::None;
    } else if (m_failure == platform::RequestFailure::None) {
        m_failure = FailureOf(status);
    }
}

platform::RequestFailure PageChannel::LastFailure() const {
    // What lasts is told over whatever the requests since met.
    if (m_session.IsClosed()) {
        return m_session.Browser().ClosedWith() == ReplyStatus::Broken
                   ? platform::RequestFailure::ConnectionBroken
                   : platform::RequestFailure::BrowserEnded;
    }
    if (m_gone) {
        return m_crashed ? platform::RequestFailure::PageCrashed : platform::RequestFailure::PageClosed;
    }
    return m_unwritable ? platform::RequestFailure::Unwritable : m_failure;
}

}  // namespace chromium

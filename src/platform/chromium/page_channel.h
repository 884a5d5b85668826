#pragma once

#include <memory>
#include <string>

#include "platform/chromium/cdp_session.h"
#include "platform/chromium/runtime_calls.h"
#include "platform/request_failure.h"

// The way to one page's requests: its session, refused at once while the page shows a dialog or has gone,
// since such a request would wait for the user or for nothing. It keeps why the page's requests have
// failed since the last that succeeded, for the browser handle to tell.
namespace chromium {

class PageChannel {
public:
    PageChannel(std::shared_ptr<Connection> connection, std::string sessionId);

    // Waits for the reply until the deadline; fails at once while the page cannot take the request, as
    // Refusal says.
    Reply Call(const Request& request, Deadline deadline);
    ScriptResult CallScript(const Request& request, Deadline deadline) {
        return ReadScriptResult(Call(request, deadline));
    }
    // The same, sent while the page shows a dialog too: the dialog's own answer.
    Reply CallDespiteDialog(const Request& request, Deadline deadline);
    // Sent without waiting; the reply, if it comes, goes to onReply. Not refused while a dialog is open:
    // the callers that must not send then ask Refusal first.
    bool Post(const Request& request, Deadline sendBy, Connection::ReplyHandler onReply = {});
    // Why a request would fail at once now (PageGone, DialogOpen), or Ok; it takes in what has arrived.
    ReplyStatus Refusal();
    // False once the page or the connection has gone; it takes in what has arrived.
    bool IsUsable();
    bool IsGone() const { return m_gone || m_session.IsClosed(); }
    void Pump() { m_session.Pump(); }
    void Pump(Deadline until) { m_session.Pump(until); }
    // True once the player cancelled the run: nothing is waited for any more.
    bool WaitCancelled() const { return m_session.Browser().WaitCancelled(); }
    void Listen(Connection::EventHandler handler) { m_session.Listen(std::move(handler)); }

    // The browser said the page's session ended; crashed: because the page's process crashed.
    void Ended(bool crashed);
    bool IsEnded() const { return m_gone; }
    // While the page shows a dialog of its own, whatever waits on the page would wait for the user.
    void DialogOpened();
    void DialogClosed() { m_dialogOpen = false; }
    bool DialogShown() const { return m_dialogOpen; }

    // A request of the page that was answered, or failed, without passing through Call.
    void Note(ReplyStatus status);
    platform::RequestFailure LastFailure() const;
    // False once the browser or the page let a request go unanswered and has not answered since.
    bool Answering() const { return !m_gone && m_session.Answering(); }

private:
    Session m_session;
    bool m_gone = false;
    bool m_crashed = false;
    bool m_dialogOpen = false;
    platform::RequestFailure m_failure = platform::RequestFailure::None;
    bool m_unwritable = false;  // a request was refused for a value the protocol cannot carry
};

}  // namespace chromium

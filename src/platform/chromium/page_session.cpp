/*
 * Ties one browser page to the objects that do its work, which share one channel and one document
 * state. Attaching opens a session in the browser, builds the object, then starts it; only a
 * started page is handed out. Events enter through the listener set at the start and are offered
 * to the document, the dialogs and the navigation in turn. Queries about the document pump the
 * channel before they read the state those events have built up.
 */
#include "platform/chromium/page_session.h"

#include <utility>

#include "platform/chromium/chromium_process.h"
#include "platform/chromium/page_calls.h"
#include "platform/chromium/request_limits.h"

namespace chromium {

// Members initialise in the order the class declares them, so the channel must stay declared after
// the process and session id it is built from, and before the members that keep a reference to it.
PageSession::PageSession(std::shared_ptr<ChromiumProcess> process, std::string targetId,
                         std::string sessionId)
    : m_process(std::move(process)),
      m_targetId(std::move(targetId)),
      m_sessionId(std::move(sessionId)),
      m_channel(std::make_unique<PageChannel>(m_process->SharedConnection(), m_sessionId)),
      m_document(m_targetId),
      m_navigation(*m_channel, m_document, m_process->Browser()),
      m_dialogs(*m_channel),
      m_world(*m_channel, m_document, m_targetId),
      m_documentHandle(*m_channel, m_document, m_world),
      m_clickFollow(*m_channel, m_document),
      m_window(*m_channel, m_process->Browser(), m_targetId) {}

PageSession::~PageSession() {
    // Read before the reset, since the channel that knows the answer is gone after it.
    const bool ended = m_channel->IsEnded();
    m_channel.reset();
    if (m_process->IsConnected() && !ended) {
        // No more events for us once the handle is gone; the page itself stays as it is. Letting go is an
        // operation of its own, when the last handle on the page goes.
        m_process->Browser().Detach(m_sessionId, RequestDeadline());
    }
}

std::shared_ptr<PageSession> PageSession::Attach(std::shared_ptr<ChromiumProcess> process,
                                                 const std::string& targetId, Deadline deadline,
                                                 std::string& error) {
    std::string sessionId;
    Reply reply = process->Browser().Attach(targetId, sessionId, deadline);
    if (!reply.Ok()) {
        error = Describe(reply.status);
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used. If the start fails, dropping this
    // pointer runs the destructor, which detaches the session again.
    std::shared_ptr<PageSession> page(new PageSession(std::move(process), targetId, sessionId));
    if (!page->Start(deadline, error)) {
        return nullptr;
    }
    return page;
}

bool PageSession::Start(Deadline deadline, std::string& error) {
    // Listening comes before the requests that turn events on, so that none arrives without a
    // handler.
    m_channel->Listen(
        [this](const std::string& method, const nlohmann::json& params) { OnEvent(method, params); });
    m_channel->Post(PageEventsRequest(), deadline);
    m_channel->Post(LifecycleEventsRequest(), deadline);
    Reply tree = m_channel->Call(FrameTreeRequest(), deadline);
    if (!tree.Ok()) {
        error = Describe(tree.status);
        return false;
    }
    // A failure here does not fail the start: the document then begins with an empty ready state.
    ScriptResult state = Evaluate("document.readyState", deadline);
    m_document.Attached(ReadMainFrame(tree).value_or(FrameInfo{}),
                        state.String() != nullptr ? *state.String() : std::string());
    return true;
}

// Each room takes the events of its own job; one that kept track of the page's script contexts would take
// theirs the same way.
void PageSession::OnEvent(const std::string& method, const nlohmann::json& params) {
    // The first to return true ends the search, so the later ones never see that event.
    if (m_document.OnEvent(method, params) || m_dialogs.OnEvent(method, params) ||
        m_navigation.OnEvent(method, params)) {
        return;
    }
    // The optional says whether the page ended, the bool inside it whether by a crash; a plain end
    // holds false and still ends the channel.
    if (std::optional<bool> crashed = ReadPageEndEvent(method)) {
        m_channel->Ended(*crashed);
    }
}

// The handler must not be empty, as it is called unchecked. A refusal returns false without
// calling it.
bool PageSession::PostFunction(const FunctionCall& call, Deadline sendBy,
                               std::function<void(const ScriptResult&)> onResult) {
    if (m_channel->Refusal() != ReplyStatus::Ok) {
        return false;
    }
    return m_channel->Post(
        CallFunctionRequest(call), sendBy,
        [onResult = std::move(onResult)](const Reply& reply) { onResult(ReadScriptResult(reply)); });
}

void PageSession::Release(const std::string& objectId) {
    if (!objectId.empty()) {
        m_channel->Post(ReleaseRequest(objectId), RequestDeadline());
    }
}

std::string PageSession::DocumentUrl(const std::string& loaderId, Deadline deadline) {
    m_channel->Pump();
    if (loaderId.empty()) {
        return {};
    }
    if (loaderId != m_document.ShownLoader()) {
        // The browser's own view, for a document whose commit has not been heard of yet.
        if (std::optional<FrameInfo> frame = ReadMainFrame(m_channel->Call(FrameTreeRequest(), deadline))) {
            m_document.Shown(*frame);
        }
    }
    // Compared again because the frame tree may have named another loader or the call may have
    // failed; either way the address is empty.
    return loaderId == m_document.ShownLoader() ? m_document.ShownUrl() : std::string();
}

bool PageSession::LoadFailure(std::string& address, std::string& error) {
    m_channel->Pump();
    return m_document.LoadFailure(address, error);
}

uint64_t PageSession::Generation() {
    m_channel->Pump();
    return m_document.Generation();
}

uint64_t PageSession::NavigationStarts() {
    m_channel->Pump();
    return m_document.NavigationStarts();
}

// On false the output is left untouched, so callers must check the result first.
bool PageSession::ReadyState(int32_t& state) {
    if (!IsUsable()) {
        return false;
    }
    state = m_document.ReadyState();
    return true;
}

bool PageSession::Busy(bool& busy) {
    if (!IsUsable()) {
        return false;
    }
    busy = m_document.Busy();
    return true;
}

}  // namespace chromium

#include "platform/chromium/page_session.h"

#include <atomic>
#include <utility>

#include "platform/chromium/address_fixup.h"
#include "platform/chromium/chromium_process.h"
#include "platform/chromium/request_limits.h"

namespace chromium {

namespace {

// Asked when attaching, for the document's loader, and when navigating a named frame.
const char* const kFrameTreeMethod = "Page.getFrameTree";
// Time spent waiting for clicked navigations, by all pages, for the benchmark.
std::atomic<int64_t> g_followedNanoseconds{0};

// A navigation a click caused that has not begun by then never will (the page stopped it).
constexpr std::chrono::milliseconds kExpectedNavigationLimit{2000};

int32_t StateOfDocument(const std::string& readyState) {
    if (readyState == "complete") {
        return 4;
    }
    if (readyState == "interactive") {
        return 3;
    }
    return readyState == "loading" ? 1 : 0;
}

}  // namespace

PageSession::PageSession(std::shared_ptr<ChromiumProcess> process, std::string targetId,
                         std::string sessionId)
    : m_process(std::move(process)),
      m_targetId(std::move(targetId)),
      m_sessionId(std::move(sessionId)),
      m_session(std::make_unique<Session>(m_process->SharedConnection(), m_sessionId)) {}

PageSession::~PageSession() {
    m_session.reset();
    if (m_process->IsConnected() && !m_detached) {
        // No more events for us once the handle is gone; the page itself stays as it is.
        m_process->Browser().Detach(m_sessionId);
    }
}

std::shared_ptr<PageSession> PageSession::Attach(std::shared_ptr<ChromiumProcess> process,
                                                 const std::string& targetId, std::string& error) {
    std::string sessionId;
    Reply reply = process->Browser().Attach(targetId, sessionId, RequestDeadline());
    if (!reply.Ok()) {
        error = Describe(reply.status);
        return nullptr;
    }
    std::shared_ptr<PageSession> page(new PageSession(std::move(process), targetId, sessionId));
    if (!page->Start(error)) {
        return nullptr;
    }
    return page;
}

bool PageSession::Start(std::string& error) {
    m_session->Listen(
        [this](const std::string& method, const nlohmann::json& params) { OnEvent(method, params); });
    Deadline deadline = RequestDeadline();
    m_session->Post("Page.enable", {});
    m_session->Post("Page.setLifecycleEventsEnabled", {{"enabled", true}});
    Reply tree = m_session->Call(kFrameTreeMethod, {}, deadline);
    if (!tree.Ok()) {
        error = Describe(tree.status);
        return false;
    }
    std::string loaderId = tree.result["frameTree"]["frame"].value("loaderId", std::string());
    Shown(tree.result["frameTree"]["frame"]);
    ScriptResult state = Evaluate("document.readyState", deadline);
    int32_t readyState = state.String() != nullptr ? StateOfDocument(*state.String()) : 0;
    m_ready.Attached(loaderId, readyState);
    return true;
}

void PageSession::OnEvent(const std::string& method, const nlohmann::json& params) {
    auto isMainFrame = [&]() { return params.value("frameId", std::string()) == m_targetId; };
    if (method == "Page.lifecycleEvent") {
        if (isMainFrame()) {
            m_ready.Lifecycle(params.value("name", std::string()), params.value("loaderId", std::string()));
        }
    } else if (method == "Page.frameStartedNavigating") {
        if (isMainFrame()) {
            std::string type = params.value("navigationType", std::string());
            if (type != "sameDocument") {
                ++m_navigationStarts;
            }
            m_ready.NavigationStarted(params.value("loaderId", std::string()), type == "sameDocument",
                                      params.value("url", std::string()));
        }
    } else if (method == "Page.frameStartedLoading") {
        if (isMainFrame()) {
            m_ready.LoadingStarted();
        }
    } else if (method == "Page.frameNavigated") {
        static const nlohmann::json kNoFrame = nlohmann::json::object();
        auto found = params.find("frame");
        const nlohmann::json& frame = found != params.end() && found->is_object() ? *found : kNoFrame;
        if (!frame.empty() && !frame.contains("parentId")) {
            m_ready.Committed(frame.value("loaderId", std::string()));
            Shown(frame);
            ++m_generation;
        }
    } else if (method == "Page.navigatedWithinDocument") {
        // The address changes within the same origin; the document stays.
        if (isMainFrame()) {
            m_shownUrl = params.value("url", m_shownUrl);
        }
    } else if (method == "Page.frameStoppedLoading") {
        if (isMainFrame()) {
            m_ready.LoadingStopped();
        }
    } else if (method == "Page.javascriptDialogOpening") {
        // Left for the user to answer; whatever waits on the page now would wait for the user.
        m_dialogOpen = true;
        m_session->FailPending(ReplyStatus::DialogOpen);
    } else if (method == "Page.javascriptDialogClosed") {
        m_dialogOpen = false;
    } else if (method == "Fetch.requestPaused") {
        OnRequestPaused(params);
    } else if (method == "Inspector.detached" || method == "Inspector.targetCrashed") {
        m_detached = true;
        m_session->FailPending(ReplyStatus::PageGone);
    }
}

void PageSession::OnRequestPaused(const nlohmann::json& params) {
    std::string requestId = params.value("requestId", std::string());
    nlohmann::json continued = {{"requestId", requestId}};
    bool ours = m_interception && params.value("resourceType", std::string()) == "Document";
    if (ours) {
        auto request = params.find("request");
        nlohmann::json sent = request != params.end() && request->is_object()
                                  ? request->value("headers", nlohmann::json::object())
                                  : nlohmann::json::object();
        continued = ContinueWith(*m_interception, requestId, sent);
        m_interception.reset();
    }
    m_session->Post("Fetch.continueRequest", continued);
    if (ours) {
        m_session->Post("Fetch.disable", {});
    }
}

bool PageSession::IsUsable() {
    m_session->Pump();
    return !m_detached && !m_session->IsClosed();
}

Reply PageSession::Call(const char* method, const nlohmann::json& params, Deadline deadline) {
    if (!IsUsable()) {
        return Reply::Failed(ReplyStatus::PageGone);
    }
    if (m_dialogOpen) {
        return Reply::Failed(ReplyStatus::DialogOpen);
    }
    return m_session->Call(method, params, deadline);
}

ScriptResult PageSession::CallFunction(const FunctionCall& call, Deadline deadline) {
    Request request = CallFunctionRequest(call);
    return ReadScriptResult(Call(request.method, request.params, deadline));
}

ScriptResult PageSession::Evaluate(const std::string& expression, Deadline deadline, ResultAs resultAs,
                                   bool awaitPromise) {
    Request request = EvaluateRequest(expression, resultAs, awaitPromise);
    return ReadScriptResult(Call(request.method, request.params, deadline));
}

bool PageSession::PostFunction(const FunctionCall& call, std::function<void(const ScriptResult&)> onResult) {
    if (!IsUsable() || m_dialogOpen) {
        return false;
    }
    Request request = CallFunctionRequest(call);
    return m_session->Post(
        request.method, request.params,
        [onResult = std::move(onResult)](const Reply& reply) { onResult(ReadScriptResult(reply)); });
}

void PageSession::Release(const std::string& objectId) {
    if (!objectId.empty() && !m_detached && !m_session->IsClosed()) {
        Request request = ReleaseRequest(objectId);
        m_session->Post(request.method, request.params);
    }
}

ScriptResult PageSession::DocumentObject(Deadline deadline) {
    uint64_t generation = Generation();
    // Refused as any request is while the page cannot answer.
    if (!IsUsable()) {
        return ScriptResult::Failed(ReplyStatus::PageGone);
    }
    if (m_dialogOpen) {
        return ScriptResult::Failed(ReplyStatus::DialogOpen);
    }
    if (m_document && m_documentGeneration == generation) {
        return *m_document;
    }
    m_document.reset();
    ScriptResult object = Evaluate("document", deadline, ResultAs::Node);
    // Kept only when no navigation came between the question and its answer.
    if (object.Ok() && !object.objectId.empty() && Generation() == generation) {
        m_document = object;
        m_documentGeneration = generation;
    }
    return object;
}

std::string PageSession::DocumentUrl(const std::string& loaderId, Deadline deadline) {
    m_session->Pump();
    if (loaderId.empty()) {
        return {};
    }
    if (loaderId != m_shownLoader) {
        // The browser's own view, for a document whose commit has not been heard of yet.
        Reply tree = Call(kFrameTreeMethod, {}, deadline);
        if (tree.Ok()) {
            Shown(tree.result["frameTree"]["frame"]);
        }
    }
    return loaderId == m_shownLoader ? m_shownUrl : std::string();
}

void PageSession::Shown(const nlohmann::json& frame) {
    if (!frame.is_object()) {
        return;
    }
    m_shownLoader = frame.value("loaderId", std::string());
    m_shownUrl = frame.value("url", std::string()) + frame.value("urlFragment", std::string());
    m_shownUnreachable = frame.value("unreachableUrl", std::string());
}

bool PageSession::LoadFailure(std::string& address, std::string& error) {
    m_session->Pump();
    if (m_shownUnreachable.empty()) {
        return false;
    }
    address = m_shownUnreachable;
    // The reply names the error page it led to by that page's loader.
    error = m_failedLoader == m_shownLoader ? m_failedError : std::string();
    return true;
}

uint64_t PageSession::Generation() {
    m_session->Pump();
    return m_generation;
}

uint64_t PageSession::NavigationStarts() {
    m_session->Pump();
    return m_navigationStarts;
}

void PageSession::ExpectNavigation(uint64_t startsBefore) {
    m_session->Pump();
    if (m_navigationStarts != startsBefore) {
        return;  // it has begun already, and the events tell the rest
    }
    m_ready.NavigationExpected();
    m_expectedSince = SteadyClock::now();
}

void PageSession::FollowNavigation(uint64_t startsBefore) {
    ExpectNavigation(startsBefore);
    const auto began = SteadyClock::now();
    const Deadline until = began + m_followLimit;
    while (IsUsable() && !m_dialogOpen && SteadyClock::now() < until) {
        LapseExpectation();
        if (m_ready.State() == platform::kReadyStateComplete) {
            break;
        }
        m_session->Pump(until);
    }
    g_followedNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - began).count();
}

std::chrono::nanoseconds PageSession::FollowedTime() {
    return std::chrono::nanoseconds(g_followedNanoseconds.load());
}

void PageSession::LapseExpectation() {
    if (m_expectedSince && SteadyClock::now() - *m_expectedSince > kExpectedNavigationLimit) {
        m_ready.ExpectationLapsed();  // nothing changes once the navigation has begun
        m_expectedSince.reset();
    }
}

bool PageSession::DialogOpen() {
    m_session->Pump();
    return m_dialogOpen;
}

bool PageSession::AnswerDialog(bool accept) {
    if (!IsUsable() || !m_dialogOpen) {
        return false;
    }
    return m_session->Call("Page.handleJavaScriptDialog", {{"accept", accept}}, RequestDeadline()).Ok();
}

bool PageSession::Navigate(const std::string& url, const platform::NavigateArguments& arguments) {
    if (!IsUsable()) {
        return false;
    }
    Deadline deadline = RequestDeadline();
    std::string address = FixUpAddress(url);
    constexpr int32_t kOpenInNewWindow = 1;
    if ((arguments.flags & kOpenInNewWindow) != 0 || arguments.targetFrame == "_blank") {
        std::string created;
        return m_process->Browser().CreatePage(address, created, deadline);
    }
    nlohmann::json params = {{"url", address}, {"transitionType", "typed"}};
    const std::string& frame = arguments.targetFrame;
    if (!frame.empty() && frame != "_self" && frame != "_top" && frame != "_parent") {
        if (std::string frameId = FindFrame(frame, deadline); !frameId.empty()) {
            params["frameId"] = frameId;
        }
    }
    if (auto interception = InterceptionFor(arguments);
        interception && !Intercept(std::move(*interception), deadline)) {
        return false;
    }
    if (m_dialogOpen) {
        return false;
    }
    m_ready.NavigationRequested(address);
    // The reply comes only once the server has answered, so it is not waited for.
    return m_session->Post("Page.navigate", params, [this](const Reply& reply) {
        m_ready.NavigationReplied(reply.Ok() ? reply.result.value("loaderId", std::string()) : std::string());
        if (reply.Ok() && reply.result.contains("errorText")) {
            m_failedLoader = reply.result.value("loaderId", std::string());
            m_failedError = reply.result.value("errorText", std::string());
        }
    });
}

std::string PageSession::FindFrame(const std::string& name, Deadline deadline) {
    Reply tree = Call(kFrameTreeMethod, {}, deadline);
    if (!tree.Ok()) {
        return {};
    }
    std::vector<const nlohmann::json*> frames = {&tree.result["frameTree"]};
    while (!frames.empty()) {
        const nlohmann::json& node = *frames.back();
        frames.pop_back();
        const nlohmann::json& frame = node.contains("frame") ? node["frame"] : nlohmann::json::object();
        if (frame.is_object() && frame.value("name", std::string()) == name) {
            return frame.value("id", std::string());
        }
        auto children = node.find("childFrames");
        if (children != node.end() && children->is_array()) {
            for (const auto& child : *children) {
                frames.push_back(&child);
            }
        }
    }
    return {};
}

bool PageSession::Intercept(Interception interception, Deadline deadline) {
    m_interception = std::move(interception);
    nlohmann::json patterns = nlohmann::json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}}});
    if (!Call("Fetch.enable", {{"patterns", patterns}}, deadline).Ok()) {
        m_interception.reset();
        return false;
    }
    return true;
}

bool PageSession::ReadyState(int32_t& state) {
    if (!IsUsable()) {
        return false;
    }
    LapseExpectation();
    state = m_ready.State();
    return true;
}

bool PageSession::Busy(bool& busy) {
    if (!IsUsable()) {
        return false;
    }
    LapseExpectation();
    busy = m_ready.Busy();
    return true;
}

bool PageSession::Reload() {
    if (!IsUsable() || m_dialogOpen) {
        return false;
    }
    m_ready.NavigationRequested();
    return m_session->Post("Page.reload", {}, [this](const Reply&) { m_ready.NavigationReplied(""); });
}

bool PageSession::StopLoading() { return Call("Page.stopLoading", {}, RequestDeadline()).Ok(); }

bool PageSession::GoInHistory(int step) {
    Reply history = Call("Page.getNavigationHistory", {}, RequestDeadline());
    if (!history.Ok()) {
        return false;
    }
    int current = history.result.value("currentIndex", 0);
    const auto& entries = history.result["entries"];
    int wanted = current + step;
    if (!entries.is_array() || wanted < 0 || wanted >= static_cast<int>(entries.size())) {
        return false;
    }
    m_ready.NavigationRequested();
    return m_session->Post("Page.navigateToHistoryEntry", {{"entryId", entries[wanted].value("id", 0)}},
                           [this](const Reply&) { m_ready.NavigationReplied(""); });
}

bool PageSession::BringToFront(bool visible) {
    if (!IsUsable()) {
        return false;
    }
    bool hasWindow = false;
    Reply shown = m_process->Browser().ShowWindow(m_targetId, visible, hasWindow, RequestDeadline());
    if (!hasWindow) {
        // A headless browser has no window to show; the page is there all the same.
        return true;
    }
    if (visible && !m_dialogOpen) {
        m_session->Post("Page.bringToFront", {});
    }
    return shown.Ok();
}

}  // namespace chromium

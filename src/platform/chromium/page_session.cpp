#include "platform/chromium/page_session.h"

#include <cctype>
#include <utility>

#include "platform/chromium/address_fixup.h"
#include "platform/chromium/chromium_process.h"
#include "platform/chromium/request_limits.h"

namespace chromium {

namespace {

const char* const kDialogOpen = "the page shows a dialog";
// A navigation a click caused that has not begun by then never will (the page stopped it).
constexpr std::chrono::milliseconds kExpectedNavigationLimit{2000};

std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = bytes[i] << 16;
        if (i + 1 < bytes.size()) {
            chunk |= bytes[i + 1] << 8;
        }
        if (i + 2 < bytes.size()) {
            chunk |= bytes[i + 2];
        }
        text.push_back(digits[(chunk >> 18) & 63]);
        text.push_back(digits[(chunk >> 12) & 63]);
        text.push_back(i + 1 < bytes.size() ? digits[(chunk >> 6) & 63] : '=');
        text.push_back(i + 2 < bytes.size() ? digits[chunk & 63] : '=');
    }
    return text;
}

std::string Trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// "Name: value" lines ended by CR LF, as a browser's extra request headers are given.
std::vector<std::pair<std::string, std::string>> ParseHeaders(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t colon = line.find(':');
        if (colon != std::string::npos && colon > 0) {
            headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        begin = end + 1;
    }
    return headers;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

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

PageSession::PageSession(std::shared_ptr<ChromiumProcess> process, std::string targetId, std::string sessionId)
    : m_process(std::move(process)),
      m_targetId(std::move(targetId)),
      m_sessionId(std::move(sessionId)),
      m_session(std::make_unique<Session>(m_process->SharedConnection(), m_sessionId)) {}

PageSession::~PageSession() {
    m_session.reset();
    if (m_process->IsConnected() && !m_detached) {
        // No more events for us once the handle is gone; the page itself stays as it is.
        m_process->SharedConnection()->Post("", "Target.detachFromTarget", {{"sessionId", m_sessionId}});
    }
}

std::shared_ptr<PageSession> PageSession::Attach(std::shared_ptr<ChromiumProcess> process,
                                                 const std::string& targetId, std::string& error) {
    Reply reply = process->SharedConnection()->Call("", "Target.attachToTarget",
                                                    {{"targetId", targetId}, {"flatten", true}}, RequestDeadline());
    if (!reply.ok) {
        error = reply.error;
        return nullptr;
    }
    std::shared_ptr<PageSession> page(
        new PageSession(std::move(process), targetId, reply.result.value("sessionId", std::string())));
    if (!page->Start(error)) {
        return nullptr;
    }
    return page;
}

bool PageSession::Start(std::string& error) {
    m_session->Listen([this](const std::string& method, const nlohmann::json& params) { OnEvent(method, params); });
    Deadline deadline = RequestDeadline();
    m_session->Post("Page.enable", {});
    m_session->Post("Page.setLifecycleEventsEnabled", {{"enabled", true}});
    Reply tree = m_session->Call("Page.getFrameTree", {}, deadline);
    if (!tree.ok) {
        error = tree.error;
        return false;
    }
    std::string loaderId = tree.result["frameTree"]["frame"].value("loaderId", std::string());
    Reply state = m_session->Call("Runtime.evaluate", {{"expression", "document.readyState"}, {"returnByValue", true}},
                                  deadline);
    int32_t readyState = 0;
    if (state.ok) {
        readyState = StateOfDocument(state.result["result"].value("value", std::string()));
    }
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
            ++m_generation;
        }
    } else if (method == "Page.frameStoppedLoading") {
        if (isMainFrame()) {
            m_ready.LoadingStopped();
        }
    } else if (method == "Page.javascriptDialogOpening") {
        // Left for the user to answer; whatever waits on the page now would wait for the user.
        m_dialogOpen = true;
        m_session->FailPending(kDialogOpen);
    } else if (method == "Page.javascriptDialogClosed") {
        m_dialogOpen = false;
    } else if (method == "Fetch.requestPaused") {
        OnRequestPaused(params);
    } else if (method == "Inspector.detached" || method == "Inspector.targetCrashed") {
        m_detached = true;
        m_session->FailPending("the page has gone");
    }
}

void PageSession::OnRequestPaused(const nlohmann::json& params) {
    nlohmann::json reply = {{"requestId", params.value("requestId", std::string())}};
    if (m_interception && params.value("resourceType", std::string()) == "Document") {
        nlohmann::json headers = nlohmann::json::array();
        std::vector<std::pair<std::string, std::string>> merged = m_interception->headers;
        auto request = params.find("request");
        nlohmann::json sent = request != params.end() && request->is_object()
                                  ? request->value("headers", nlohmann::json::object())
                                  : nlohmann::json::object();
        for (const auto& [name, value] : sent.items()) {
            bool given = false;
            for (const auto& header : merged) {
                given = given || SameName(header.first, name);
            }
            if (!given && value.is_string()) {
                merged.emplace_back(name, value.get<std::string>());
            }
        }
        for (const auto& [name, value] : merged) {
            headers.push_back({{"name", name}, {"value", value}});
        }
        reply["headers"] = headers;
        if (!m_interception->method.empty()) {
            reply["method"] = m_interception->method;
            reply["postData"] = m_interception->postData;
        }
        m_interception.reset();
        m_session->Post("Fetch.continueRequest", reply);
        m_session->Post("Fetch.disable", {});
        return;
    }
    m_session->Post("Fetch.continueRequest", reply);
}

bool PageSession::IsUsable() {
    m_session->Pump();
    return !m_detached && !m_session->IsClosed();
}

Reply PageSession::Call(const std::string& method, const nlohmann::json& params) {
    if (!IsUsable()) {
        return Reply{false, {}, "the page has gone"};
    }
    if (m_dialogOpen) {
        return Reply{false, {}, kDialogOpen};
    }
    return m_session->Call(method, params, RequestDeadline());
}

bool PageSession::Post(const std::string& method, const nlohmann::json& params, Connection::ReplyHandler onReply) {
    if (!IsUsable() || m_dialogOpen) {
        return false;
    }
    return m_session->Post(method, params, std::move(onReply));
}

void PageSession::Release(const std::string& objectId) {
    if (!objectId.empty() && !m_detached && !m_session->IsClosed()) {
        m_session->Post("Runtime.releaseObject", {{"objectId", objectId}});
    }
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
    return m_session->Call("Page.handleJavaScriptDialog", {{"accept", accept}}, RequestDeadline()).ok;
}

bool PageSession::Navigate(const std::string& url, const platform::NavigateArguments& arguments) {
    if (!IsUsable()) {
        return false;
    }
    std::string address = FixUpAddress(url);
    constexpr int32_t kOpenInNewWindow = 1;
    if ((arguments.flags & kOpenInNewWindow) != 0 || arguments.targetFrame == "_blank") {
        std::string created;
        return m_process->CreatePage(address, created);
    }
    nlohmann::json params = {{"url", address}, {"transitionType", "typed"}};
    if (!arguments.targetFrame.empty() && arguments.targetFrame != "_self" && arguments.targetFrame != "_top" &&
        arguments.targetFrame != "_parent") {
        Reply tree = Call("Page.getFrameTree", {});
        if (tree.ok) {
            std::vector<nlohmann::json*> frames = {&tree.result["frameTree"]};
            while (!frames.empty()) {
                nlohmann::json* node = frames.back();
                frames.pop_back();
                if ((*node)["frame"].value("name", std::string()) == arguments.targetFrame) {
                    params["frameId"] = (*node)["frame"].value("id", std::string());
                    break;
                }
                auto children = node->find("childFrames");
                if (children != node->end() && children->is_array()) {
                    for (auto& child : *children) {
                        frames.push_back(&child);
                    }
                }
            }
        }
    }
    if (arguments.postData || !arguments.headers.empty()) {
        Interception interception;
        interception.headers = ParseHeaders(arguments.headers);
        if (arguments.postData) {
            interception.method = "POST";
            interception.postData = Base64(*arguments.postData);
            bool typed = false;
            for (const auto& header : interception.headers) {
                typed = typed || SameName(header.first, "Content-Type");
            }
            if (!typed) {
                interception.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
            }
        }
        m_interception = std::move(interception);
        nlohmann::json patterns = nlohmann::json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}}});
        if (!Call("Fetch.enable", {{"patterns", patterns}}).ok) {
            m_interception.reset();
            return false;
        }
    }
    if (m_dialogOpen) {
        return false;
    }
    m_ready.NavigationRequested(address);
    // The reply comes only once the server has answered, so it is not waited for.
    return m_session->Post("Page.navigate", params, [this](const Reply& reply) {
        m_ready.NavigationReplied(reply.ok ? reply.result.value("loaderId", std::string()) : std::string());
    });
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

bool PageSession::StopLoading() {
    return Call("Page.stopLoading", {}).ok;
}

bool PageSession::GoInHistory(int step) {
    Reply history = Call("Page.getNavigationHistory", {});
    if (!history.ok) {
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
    Connection& browser = *m_process->SharedConnection();
    Reply window = browser.Call("", "Browser.getWindowForTarget", {{"targetId", m_targetId}}, RequestDeadline());
    if (!window.ok) {
        // A headless browser has no window to show; the page is there all the same.
        return true;
    }
    nlohmann::json bounds = {{"windowState", visible ? "normal" : "minimized"}};
    Reply changed = browser.Call("", "Browser.setWindowBounds",
                                 {{"windowId", window.result.value("windowId", 0)}, {"bounds", bounds}},
                                 RequestDeadline());
    if (visible && !m_dialogOpen) {
        m_session->Post("Page.bringToFront", {});
    }
    return changed.ok;
}

}  // namespace chromium

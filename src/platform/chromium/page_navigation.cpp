/*
 * Starts the page's navigations without waiting for them to load. Navigations, reloads and history
 * steps in this page are announced to DocumentState before they are sent and reported to it again
 * from the reply handler. A navigation with an interception first has document requests paused;
 * OnEvent then continues the first one with the stored interception and ends the pausing.
 */
#include "platform/chromium/page_navigation.h"

#include <utility>

#include "platform/chromium/address_fixup.h"

namespace chromium {

bool PageNavigation::Navigate(const std::string& url, const platform::NavigateArguments& arguments,
                              Deadline deadline) {
    if (!m_channel.IsUsable()) {
        return false;
    }
    std::string address = FixUpAddress(url);
    constexpr int32_t kOpenInNewWindow = 1;
    if ((arguments.flags & kOpenInNewWindow) != 0 || arguments.targetFrame == "_blank") {
        std::string created;
        // A new window is a page of its own, so this page's document state is not told of a
        // navigation.
        return m_browser.CreatePage(address, created, deadline);
    }
    std::string frameId;
    const std::string& frame = arguments.targetFrame;
    if (!frame.empty() && frame != "_self" && frame != "_top" && frame != "_parent") {
        frameId = ReadFrameNamed(m_channel.Call(FrameTreeRequest(), deadline), frame);
    }
    if (auto interception = InterceptionFor(arguments);
        interception && !Intercept(std::move(*interception), deadline)) {
        return false;
    }
    // The waiting calls above can take in a dialog event, and Post does not refuse while a dialog
    // is open.
    if (m_channel.DialogShown()) {
        return false;
    }
    m_document.NavigationRequested(address);
    // The reply comes only once the server has answered, so it is not waited for.
    return m_channel.Post(NavigateRequest(address, frameId), deadline,
                          [this](const Reply& reply) { m_document.NavigationReplied(ReadNavigated(reply)); });
}

bool PageNavigation::Intercept(Interception interception, Deadline deadline) {
    // Stored before the call, since a paused request may be read while its reply is awaited. On
    // failure it is dropped, so that it cannot be applied to a later navigation's request.
    m_interception = std::move(interception);
    m_interceptionDeadline = deadline;
    if (!m_channel.Call(InterceptDocumentsRequest(), deadline).Ok()) {
        m_interception.reset();
        return false;
    }
    return true;
}

bool PageNavigation::OnEvent(const std::string& method, const nlohmann::json& params) {
    std::optional<PausedRequest> paused = ReadPausedRequest(method, params);
    if (!paused) {
        return false;
    }
    const bool ours = m_interception && paused->isDocument;
    // Requests that are not ours are continued too, with no changes, or they would stay paused.
    m_channel.Post(ContinueRequest(*paused, ours ? &*m_interception : nullptr), m_interceptionDeadline);
    if (ours) {
        // Cleared only after the continue request was built from it; a second document request
        // then goes on unchanged.
        m_interception.reset();
        m_channel.Post(StopInterceptingRequest(), m_interceptionDeadline);
    }
    return true;
}

bool PageNavigation::Reload(Deadline deadline) {
    if (m_channel.Refusal() != ReplyStatus::Ok) {
        return false;
    }
    m_document.NavigationRequested();
    return m_channel.Post(ReloadRequest(), deadline,
                          [this](const Reply&) { m_document.NavigationReplied({}); });
}

bool PageNavigation::StopLoading(Deadline deadline) {
    return m_channel.Call(StopLoadingRequest(), deadline).Ok();
}

bool PageNavigation::GoInHistory(int step, Deadline deadline) {
    // The browser is asked for an entry, not a step, so the history is read first to find it.
    std::optional<int> entry = ReadHistoryEntry(m_channel.Call(HistoryRequest(), deadline), step);
    if (!entry) {
        return false;
    }
    m_document.NavigationRequested();
    return m_channel.Post(HistoryEntryRequest(*entry), deadline,
                          [this](const Reply&) { m_document.NavigationReplied({}); });
}

}  // namespace chromium

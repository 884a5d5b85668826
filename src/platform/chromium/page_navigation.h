#pragma once

#include <optional>
#include <string>

#include "platform/browser.h"
#include "platform/chromium/browser_session.h"
#include "platform/chromium/document_state.h"
#include "platform/chromium/navigation_request.h"
#include "platform/chromium/page_calls.h"
#include "platform/chromium/page_channel.h"

// The navigations the browser handle asks for: to an address in the main frame, in a frame named by the
// page or in a new window, with a form's body or extra headers sent through the document request paused
// on its way out; reloading, stopping and the history. None waits for the page to load.
namespace chromium {

class PageNavigation {
public:
    PageNavigation(PageChannel& channel, DocumentState& document, BrowserSession& browser)
        : m_channel(channel), m_document(document), m_browser(browser) {}

    bool Navigate(const std::string& url, const platform::NavigateArguments& arguments, Deadline deadline);
    bool Reload(Deadline deadline);
    bool StopLoading(Deadline deadline);
    bool GoInHistory(int step, Deadline deadline);
    // A request the browser paused for us; false for any other event.
    bool OnEvent(const std::string& method, const nlohmann::json& params);

private:
    // Pauses the next document request, to continue it with the interception's method, body and headers.
    bool Intercept(Interception interception, Deadline deadline);

    PageChannel& m_channel;
    DocumentState& m_document;
    BrowserSession& m_browser;
    std::optional<Interception> m_interception;  // for the next document request
    // The navigation's own, for what it sends when its request is paused, which may come after it returned.
    Deadline m_interceptionDeadline{};
};

}  // namespace chromium

/*
 * Carries out the operations of a browser window on one Chromium page, mostly by handing them to
 * the page's session. Title and address come from the browser's own record of the page's target,
 * reached through the session's process; the content type and the name of a load error are read by
 * script in the page. The session is shared with the page library and with the documents made
 * here, so they all act on the same page. Closing goes to the whole browser process, not just to
 * this page.
 */
#include "platform/chromium/chromium_web_browser.h"

#include <chrono>
#include <utility>

#include "platform/chromium/chromium_document.h"
#include "platform/chromium/chromium_process.h"
#include "platform/chromium/net_error_words.h"
#include "platform/chromium/page_library.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"

namespace chromium {

// The library takes m_page because the parameter has been moved from and is null by then; this
// needs m_page to be initialised before m_library.
ChromiumWebBrowser::ChromiumWebBrowser(std::shared_ptr<PageSession> page)
    : m_page(std::move(page)), m_library(std::make_shared<PageLibrary>(m_page)) {}

// Each operation of the interface makes the one deadline that all its requests share.

bool ChromiumWebBrowser::PutVisible(bool visible) { return m_page->BringToFront(visible, RequestDeadline()); }

bool ChromiumWebBrowser::Navigate(const std::string& url, const platform::NavigateArguments& arguments) {
    return m_page->Navigate(url, arguments, RequestDeadline());
}

bool ChromiumWebBrowser::GetReadyState(int32_t& state) { return m_page->ReadyState(state); }

// Each call makes a new document object, but all of them share this object's page and library.
bool ChromiumWebBrowser::GetDocument(std::unique_ptr<platform::Document>& document) {
    if (!m_page->IsUsable()) {
        return false;
    }
    document = MakeDocument(m_page, m_library);
    return true;
}

// The name is the path of the executable that was started. It needs only the open connection, so
// it can still be had when the page itself is no longer usable.
bool ChromiumWebBrowser::GetFullName(std::string& text) {
    if (!m_page->Process().IsConnected()) {
        return false;
    }
    text = m_page->Process().Executable();
    return true;
}

bool ChromiumWebBrowser::GetType(std::string& text) {
    ScriptResult type = m_page->Evaluate("document.contentType", RequestDeadline());
    if (type.String() == nullptr) {
        return false;
    }
    // Only HTML gets a worded name; another type stays as the page gives it, such as "image/png".
    text = *type.String() == "text/html" ? "HTML Document" : *type.String();
    return true;
}

bool ChromiumWebBrowser::GetLocationName(std::string& text) {
    PageTarget info;
    // The usability test comes first, so that an unusable page costs no request to the browser.
    if (!m_page->IsUsable() ||
        !m_page->Process().Browser().TargetInfo(m_page->TargetId(), info, RequestDeadline())) {
        return false;
    }
    // As the address bar's owner shows it: the title, or the address while the page has none.
    text = info.title.empty() ? info.url : info.title;
    return true;
}

bool ChromiumWebBrowser::GetLocationURL(std::string& text) {
    PageTarget info;
    if (!m_page->IsUsable() ||
        !m_page->Process().Browser().TargetInfo(m_page->TargetId(), info, RequestDeadline())) {
        return false;
    }
    text = info.url;
    return true;
}

bool ChromiumWebBrowser::GetBusy(bool& busy) { return m_page->Busy(busy); }

bool ChromiumWebBrowser::GetWindowCaption(std::string& caption) {
    PageTarget info;
    if (!m_page->IsUsable() ||
        !m_page->Process().Browser().TargetInfo(m_page->TargetId(), info, RequestDeadline())) {
        return false;
    }
    // The window's title follows its page's title.
    caption = info.title;
    return true;
}

bool ChromiumWebBrowser::Refresh() { return m_page->Reload(RequestDeadline()); }

bool ChromiumWebBrowser::Stop() { return m_page->StopLoading(RequestDeadline()); }

bool ChromiumWebBrowser::GoBack() { return m_page->GoInHistory(-1, RequestDeadline()); }

bool ChromiumWebBrowser::GoForward() { return m_page->GoInHistory(1, RequestDeadline()); }

bool ChromiumWebBrowser::IsAnswering() { return m_page->Answering(); }

platform::RequestFailure ChromiumWebBrowser::LastFailure() { return m_page->LastFailure(); }

std::string ChromiumWebBrowser::HowItEnded() { return m_page->Process().HowItEnded(); }

// False means the session reports no failed load. Once it reports one the answer is true, even if
// no name for the error can be found.
bool ChromiumWebBrowser::GetLoadFailure(platform::LoadFailure& failure) {
    if (!m_page->LoadFailure(failure.address, failure.error)) {
        return false;
    }
    if (failure.error.empty()) {
        // Not our navigation's (a click's, say): the error page itself shows the error's name.
        ScriptResult code = m_page->Evaluate(
            "String(document.querySelector('.error-code')?.textContent ?? '').trim()", RequestDeadline());
        // "ERR_CONNECTION_REFUSED" on most, "net::ERR_CERT_..." on the certificate warning.
        if (const std::string* text = code.String(); text != nullptr && text->rfind("ERR_", 0) == 0) {
            // Both forms end up with the same prefix: "ERR_CONNECTION_REFUSED" becomes
            // "net::ERR_CONNECTION_REFUSED". Text that starts otherwise, or an error page without
            // the element, leaves the error empty.
            failure.error = "net::" + *text;
        } else if (text != nullptr && text->rfind("net::ERR_", 0) == 0) {
            failure.error = *text;
        }
    }
    // Worded last, so that a name just read from the error page counts too.
    failure.reason = NetErrorInWords(failure.error);
    return true;
}

platform::PageDialog ChromiumWebBrowser::ShownPageDialog() { return m_page->ShownDialog(); }

void ChromiumWebBrowser::SetClickFollowLimit(uint32_t milliseconds) {
    m_page->SetFollowLimit(std::chrono::milliseconds(milliseconds));
}

// False when the connection was closed already, as after an earlier Quit.
bool ChromiumWebBrowser::Quit() { return m_page->Process().Close(); }

}  // namespace chromium

/*
 * Carries out the player's browser interface on one Firefox tab, mostly by passing calls to the
 * shared FirefoxPage. Text about the document comes from scripts run in the page through Read,
 * while questions about the whole browser go to the page's process. The getters return false when
 * they have no answer.
 */
#include "platform/firefox/firefox_web_browser.h"

#include <chrono>
#include <utility>

#include "platform/chromium/chromium_document.h"
#include "platform/chromium/page_library.h"
#include "platform/firefox/firefox_error_words.h"
#include "platform/firefox/firefox_page.h"
#include "platform/firefox/firefox_process.h"

namespace firefox {

// The library is built from m_page, not from the parameter, which has been moved from by then;
// this relies on m_page being declared before m_library.
FirefoxWebBrowser::FirefoxWebBrowser(std::shared_ptr<FirefoxPage> page)
    : m_page(std::move(page)), m_library(std::make_shared<chromium::PageLibrary>(m_page)) {}

// Fails without touching text when the script gives no string, whether it failed or returned
// another type. An empty string is a success.
bool FirefoxWebBrowser::Read(const char* expression, std::string& text) {
    ScriptResult result = m_page->Evaluate(expression, chromium::RequestDeadline());
    if (result.String() == nullptr) {
        return false;
    }
    text = *result.String();
    return true;
}

bool FirefoxWebBrowser::PutVisible(bool visible) { return m_page->BringToFront(visible); }

bool FirefoxWebBrowser::Navigate(const std::string& url, const platform::NavigateArguments& arguments) {
    return m_page->Navigate(url, arguments);
}

bool FirefoxWebBrowser::GetReadyState(int32_t& state) { return m_page->ReadyState(state); }

bool FirefoxWebBrowser::GetDocument(std::unique_ptr<platform::Document>& document) {
    if (!m_page->IsUsable()) {
        return false;
    }
    // The documents of this handle share one library instead of each making its own.
    document = chromium::MakeDocument(m_page, m_library);
    return true;
}

// Gives the path of the executable, and only while the browser is connected, although the path
// itself is known without asking it.
bool FirefoxWebBrowser::GetFullName(std::string& text) {
    if (!m_page->Process().IsConnected()) {
        return false;
    }
    text = m_page->Process().Executable();
    return true;
}

bool FirefoxWebBrowser::GetType(std::string& text) {
    if (!Read("document.contentType", text)) {
        return false;
    }
    // Only HTML gets a name in words; another type, such as "image/png", is returned as it stands.
    if (text == "text/html") {
        text = "HTML Document";
    }
    return true;
}

bool FirefoxWebBrowser::GetLocationName(std::string& text) {
    std::string title;
    if (!Read("document.title", title)) {
        return false;
    }
    // As the address bar's owner shows it: the title, or the address while the page has none.
    text = title.empty() ? m_page->Address(chromium::RequestDeadline()) : title;
    // Fails only when both are empty: an untitled page with a known address succeeds with that
    // address.
    return !text.empty() || !title.empty();
}

// An empty address is the sign of failure, so no separate error comes with it.
bool FirefoxWebBrowser::GetLocationURL(std::string& text) {
    text = m_page->Address(chromium::RequestDeadline());
    return !text.empty();
}

bool FirefoxWebBrowser::GetBusy(bool& busy) { return m_page->Busy(busy); }

// The window's title follows its page's title.
bool FirefoxWebBrowser::GetWindowCaption(std::string& caption) { return Read("document.title", caption); }

bool FirefoxWebBrowser::Refresh() { return m_page->Reload(); }

bool FirefoxWebBrowser::Stop() { return m_page->StopLoading(); }

bool FirefoxWebBrowser::GoBack() { return m_page->GoInHistory(-1); }

bool FirefoxWebBrowser::GoForward() { return m_page->GoInHistory(1); }

// Closes the whole browser with its other tabs, not just this one; false when the connection was
// already closed.
bool FirefoxWebBrowser::Quit() { return m_page->Process().Close(); }

bool FirefoxWebBrowser::IsAnswering() { return m_page->Answering(); }

std::string FirefoxWebBrowser::HowItEnded() { return m_page->Process().HowItEnded(); }

platform::RequestFailure FirefoxWebBrowser::LastFailure() { return m_page->LastFailure(); }

// The page supplies the address and the error code, and the reason is worded from that code.
// Without a load failure the reason is left as it was.
bool FirefoxWebBrowser::GetLoadFailure(platform::LoadFailure& failure) {
    if (!m_page->LoadFailure(failure.address, failure.error)) {
        return false;
    }
    failure.reason = FirefoxErrorInWords(failure.error);
    return true;
}

platform::PageDialog FirefoxWebBrowser::ShownPageDialog() { return m_page->ShownDialog(); }

// The plain number is in milliseconds: 1500 becomes a limit of one and a half seconds.
void FirefoxWebBrowser::SetClickFollowLimit(uint32_t milliseconds) {
    m_page->SetFollowLimit(std::chrono::milliseconds(milliseconds));
}

}  // namespace firefox

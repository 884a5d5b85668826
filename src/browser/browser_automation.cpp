#include "browser/browser_automation.h"

#include <cstring>
#include <optional>
#include <vector>

#include "browser/page_text.h"
#include "browser/read_text.h"
#include "browser/wildcard.h"
#include "orvelin_config.h"
#include "text/ascii_case.h"

namespace browser {

namespace {

// The pause between two reads of the ready state, and so roughly how far WaitReady can overrun its
// limit.
constexpr uint32_t kReadyPollPauseMs = 250;

// Lets null texts from callers be stored in a std::string, which cannot be built from a null
// pointer.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Post data as the browser receives it: none at all for a null pointer, else the bytes asked for.
std::optional<std::vector<uint8_t>> PostDataBytes(const char* postData, int32_t postDataLength) {
    if (postData == nullptr) {
        return std::nullopt;
    }
    size_t count = 0;
    // Length 0 means text up to its NUL: "a=1" sends 3 bytes. Data that contains NUL bytes needs a
    // positive length, and the caller's buffer must hold at least that many.
    if (postDataLength == 0) {
        count = std::strlen(postData);
    } else if (postDataLength > 0) {
        count = static_cast<size_t>(postDataLength);
    }
    // A negative length would read far past the caller's buffer; it sends no bytes instead.
    const auto* bytes = reinterpret_cast<const uint8_t*>(postData);
    // The bytes are copied, so the caller's buffer is not needed once this returns. A count of 0
    // gives an empty vector, which differs from the no-data result for null.
    return std::vector<uint8_t>(bytes, bytes + count);
}

}  // namespace

BrowserAutomation::BrowserAutomation(const platform::Services& services, const char* name)
    : m_automation(services.automation), m_clock(services.clock), m_messageBox(services.messageBox) {
    // A failure is reported but does not stop construction: the object stays usable, with no
    // browser held and OpenBrowser returning false.
    m_runtimeReady = m_automation.Initialize();
    if (!m_runtimeReady) {
        m_messageBox.Show(
            "Failed to initialize the COM Library to create the Internet Explorer object.\r\n\r\n"
            "Please contact to " ORVELIN_SUPPORT_ADDRESS " for more information.",
            "Quorvane", platform::MessageIcon::Error);
    }
    m_name = text::LowerCase(OrEmpty(name));
}

BrowserAutomation::~BrowserAutomation() {
    // The window stays open; only the handle goes, and it must go before the runtime does.
    m_browser.reset();
    if (m_runtimeReady) {
        // Balances a successful Initialize only; after a failed one there is nothing to undo.
        m_automation.Uninitialize();
    }
}

bool BrowserAutomation::OpenBrowser() {
    // The old window is let go before anything can fail, so after a failed call no browser is
    // held, not even the earlier one.
    m_browser.reset();
    m_openError.clear();
    if (!m_runtimeReady) {
        m_openError = "the browser automation could not be initialised";
        return false;
    }
    std::unique_ptr<platform::WebBrowser> browser;
    if (!m_automation.CreateBrowser(browser) || browser == nullptr) {
        // The runtime's own reason is preferred; the general text fills in when it gives none, so
        // OpenError is never empty after a failure.
        m_openError = m_automation.CreateBrowserError();
        if (m_openError.empty()) {
            m_openError = "the browser could not be started";
        }
        return false;
    }
    m_browser = std::move(browser);
    m_browser->PutVisible(true);
    return true;
}

void BrowserAutomation::Navigate(const char* url, int32_t flags, const char* targetFrame, const char* headers,
                                 const char* postData, int32_t postDataLength) {
    if (m_browser == nullptr) {
        return;
    }
    platform::NavigateArguments arguments;
    arguments.flags = flags;
    arguments.targetFrame = PageText(targetFrame);
    arguments.headers = PageText(headers);
    arguments.postData = PostDataBytes(postData, postDataLength);
    m_browser->Navigate(PageText(url), arguments);
}

bool BrowserAutomation::WaitReady(int32_t timeoutMs) {
    if (m_browser == nullptr) {
        return false;
    }
    // Elapsed time is counted from here, before the first read of the state.
    const uint32_t start = m_clock.GetTickCount();
    int32_t state = 0;
    do {
        // A failed read counts as not ready, so polling goes on instead of giving up.
        if (!m_browser->GetReadyState(state)) {
            state = 0;
        }
        if (state != platform::kReadyStateComplete) {
            m_clock.Sleep(kReadyPollPauseMs);
        }
        // Tested after the pause, so the state read last decides; the unsigned difference survives the
        // tick count wrapping around.
        if (timeoutMs > 0 && m_clock.GetTickCount() - start > static_cast<uint32_t>(timeoutMs)) {
            // With timeoutMs 1000 and pauses of exactly 250 ms, an elapsed 1000 is not yet over
            // the limit, so the wait ends after the fifth pause, at 1250. Across a wrap, a start
            // of 0xFFFFFF00 and a tick count of 0x100 still give 0x200, or 512 ms.
            break;
        }
    } while (state != platform::kReadyStateComplete);
    // A page found complete in the same round that the limit ran out still counts as ready.
    return state == platform::kReadyStateComplete;
}

// Takes the property to read as a member pointer, so the getters below share one check for a held
// browser.
std::string BrowserAutomation::ReadBrowserText(bool (platform::WebBrowser::*read)(std::string&)) {
    if (m_browser == nullptr) {
        return std::string();
    }
    return ReadText(*m_browser, read);
}

std::string BrowserAutomation::GetFullName() { return ReadBrowserText(&platform::WebBrowser::GetFullName); }
std::string BrowserAutomation::GetType() { return ReadBrowserText(&platform::WebBrowser::GetType); }
std::string BrowserAutomation::GetLocationName() {
    return ReadBrowserText(&platform::WebBrowser::GetLocationName);
}
std::string BrowserAutomation::GetLocationURL() {
    return ReadBrowserText(&platform::WebBrowser::GetLocationURL);
}

std::unique_ptr<platform::Document> BrowserAutomation::GetDocument() {
    std::unique_ptr<platform::Document> document;
    if (m_browser == nullptr) {
        return document;
    }
    // Drops anything a failed call may have left behind, so callers need to test only for null.
    if (!m_browser->GetDocument(document)) {
        document.reset();
    }
    return document;
}

std::optional<platform::LoadFailure> BrowserAutomation::GetLoadFailure() {
    platform::LoadFailure failure;
    if (m_browser == nullptr || !m_browser->GetLoadFailure(failure)) {
        return std::nullopt;
    }
    return failure;
}

std::string BrowserAutomation::GetHeadings() {
    std::unique_ptr<platform::Document> document = GetDocument();
    std::unique_ptr<platform::HtmlDocument> html;
    std::string text;
    // The checks run left to right, each relying on the one before: a document, its HTML
    // interface, then the headings. A failure at any of them gives the empty text.
    if (document == nullptr || !document->QueryHtmlDocument(html) || html == nullptr ||
        !html->GetHeadings(text)) {
        return {};
    }
    return text;
}

bool BrowserAutomation::GetShownPage(std::string& url, platform::ShownPage& shown) {
    std::unique_ptr<platform::Document> document = GetDocument();
    std::unique_ptr<platform::HtmlDocument> html;
    return document != nullptr && document->QueryHtmlDocument(html) && html != nullptr && html->GetURL(url) &&
           html->GetShownPage(shown);
}

void BrowserAutomation::Quit() {
    if (m_browser == nullptr) {
        return;
    }
    m_browser->Quit();
    // The handle goes right after the window is told to close, so IsOpen turns false and later
    // calls find no browser.
    m_browser.reset();
}

void BrowserAutomation::Refresh() {
    if (m_browser != nullptr) {
        m_browser->Refresh();
    }
}
void BrowserAutomation::Stop() {
    if (m_browser != nullptr) {
        m_browser->Stop();
    }
}
void BrowserAutomation::GoBack() {
    if (m_browser != nullptr) {
        m_browser->GoBack();
    }
}
void BrowserAutomation::GoForward() {
    if (m_browser != nullptr) {
        m_browser->GoForward();
    }
}

bool BrowserAutomation::IsBusy() {
    if (m_browser == nullptr) {
        return false;
    }
    bool busy = false;
    // A state that cannot be read counts as not busy.
    return m_browser->GetBusy(busy) && busy;
}

int32_t BrowserAutomation::GetReadyState() {
    if (m_browser == nullptr) {
        return 0;
    }
    int32_t state = 0;
    // Returns 0 both without a browser and when the read fails, so callers cannot tell these apart
    // by the number.
    return m_browser->GetReadyState(state) ? state : 0;
}

}  // namespace browser

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services.h"

namespace browser {

// Owns at most one browser window through the platform's automation runtime: opens a visible window or
// attaches to an open one by its title, navigates it, waits for pages, reads a few properties, finds and
// acts on page elements, and closes it. Releasing the window (replacing it, or destroying this object)
// never closes it; only Quit does.
//
// The element operations take their switches as byte-sized booleans, as their callers pass them:
// 0 is off, any other value is on.
class BrowserAutomation {
public:
    using Switch = unsigned char;

    BrowserAutomation(const platform::Services& services, const char* name);
    ~BrowserAutomation();
    BrowserAutomation(const BrowserAutomation&) = delete;
    BrowserAutomation& operator=(const BrowserAutomation&) = delete;

    std::string GetName() const { return m_name; }
    bool OpenBrowser();
    // Why the last OpenBrowser failed, as the runtime put it; empty after a success.
    const std::string& OpenError() const { return m_openError; }
    // url, targetFrame, headers and postData may be null. A postDataLength of 0 sends postData up to its
    // NUL; a positive length sends exactly that many bytes.
    void Navigate(const char* url, int32_t flags, const char* targetFrame, const char* headers,
                  const char* postData, int32_t postDataLength);
    // True when the page is complete; a timeoutMs of 0 or less waits without limit.
    bool WaitReady(int32_t timeoutMs);
    std::string GetFullName();
    std::unique_ptr<platform::Document> GetDocument();
    void Quit();

    bool IsOpen() const { return m_browser != nullptr; }
    // Attaches to the first shell window showing an HTML page whose caption (or, when it has none, whose
    // document title) matches pattern; see WildcardMatchNoCase.
    bool AttachByTitle(const std::string& pattern);
    std::string GetType();
    std::string GetLocationName();
    std::string GetLocationURL();
    void Refresh();
    void Stop();
    void GoBack();
    void GoForward();
    bool IsBusy();
    int32_t GetReadyState();
    // What the browser's own error page says, while it shows one in place of a page it could not load.
    std::optional<platform::LoadFailure> GetLoadFailure();
    // The first h1 and h2 headings of the HTML page shown, one a line; empty when there is none.
    std::string GetHeadings();
    // What the HTML page shown shows its reader (see ShownPage), and the address of that very document;
    // false when it cannot say.
    bool GetShownPage(std::string& url, platform::ShownPage& shown);
    // False when the held browser no longer answers its requests; true without a browser.
    bool IsAnswering() const { return m_browser == nullptr || m_browser->IsAnswering(); }
    // How the held browser's program ended, once it has; empty while it runs and without a browser.
    std::string HowTheBrowserEnded() {
        return m_browser == nullptr ? std::string() : m_browser->HowItEnded();
    }
    // Why the held browser's requests have failed since the last that succeeded; see WebBrowser.
    platform::RequestFailure LastFailure() {
        return m_browser == nullptr ? platform::RequestFailure::None : m_browser->LastFailure();
    }
    // The dialog the held browser's page shows while it waits for the user; None without one.
    platform::PageDialog ShownPageDialog() {
        return m_browser == nullptr ? platform::PageDialog::None : m_browser->ShownPageDialog();
    }
    // How long later clicks that send the page to another document wait for it; see WebBrowser.
    void SetClickFollowLimit(uint32_t milliseconds) {
        if (m_browser != nullptr) {
            m_browser->SetClickFollowLimit(milliseconds);
        }
    }

    // While set, the element operations act only on a document whose address passes the check; on any
    // other they find nothing, as on a page without elements. An empty function admits every page.
    using PageCheck = std::function<bool(const std::string& url)>;
    void SetPageCheck(PageCheck check) { m_pageCheck = std::move(check); }

    // The first input whose criteria pass is acted on: checked state, then value, then select, then
    // click. Criteria are prefix wildcard matches without regard to ASCII case. A null newValue is the
    // empty text.
    bool ApplyToInput(Switch click, Switch select, Switch setValue, Switch setChecked, Switch matchType,
                      Switch matchName, Switch matchValue, const char* typePattern, const char* namePattern,
                      const char* valuePattern, Switch checkedValue, const char* newValue);
    // Any element, compared on tag name, outer HTML, inner HTML and title: by equality when exact is on,
    // else by wildcard when wildcard is on, else by substring; keepCase off lower-cases both sides first.
    // The four out strings are scratch space and are always empty on return while a browser is held.
    bool ApplyToElement(Switch exact, Switch wildcard, Switch keepCase, Switch click, Switch matchTag,
                        Switch matchOuterHTML, Switch matchInnerHTML, Switch matchTitle,
                        const char* tagPattern, const char* outerHTMLPattern, const char* innerHTMLPattern,
                        const char* titlePattern, std::string& tagOut, std::string& outerHTMLOut,
                        std::string& innerHTMLOut, std::string& titleOut);
    // The first link whose criteria pass is given the focus, then clicked.
    bool ApplyToAnchor(Switch click, Switch focus, Switch matchName, Switch matchOuterText, Switch matchTitle,
                       Switch matchHref, const char* namePattern, const char* outerTextPattern,
                       const char* titlePattern, const char* hrefPattern);
    // The first option whose criteria pass is always selected, then clicked when asked.
    bool ApplyToOption(Switch click, Switch matchValue, Switch matchText, const char* valuePattern,
                       const char* textPattern);

private:
    // Examines one element of the document; true when it passed and was acted on, which ends the walk.
    using ElementStep = std::function<bool(platform::ElementItem& item, platform::HtmlElement& element)>;
    // Walks the shown document's elements in document order until a step passes. False, with nothing
    // examined, when there is no HTML document or no element list.
    // A document that can do the whole search itself is asked first; the walk follows when it cannot.
    using DocumentSearch = std::function<std::optional<bool>(platform::HtmlDocument& document)>;
    bool WalkElements(const ElementStep& step, const DocumentSearch& search = {});
    std::string ReadBrowserText(bool (platform::WebBrowser::*read)(std::string&));

    platform::AutomationRuntime& m_automation;
    platform::Clock& m_clock;
    platform::MessageBox& m_messageBox;
    bool m_runtimeReady = false;
    std::unique_ptr<platform::WebBrowser> m_browser;
    std::string m_name;
    std::string m_openError;
    PageCheck m_pageCheck;
};

}  // namespace browser

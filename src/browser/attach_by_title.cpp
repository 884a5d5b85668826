#include "browser/browser_automation.h"
#include "browser/page_text.h"
#include "browser/read_text.h"
#include "browser/wildcard.h"

namespace browser {

namespace {

// A window's caption, or its document's title when the caption is empty or cannot be read.
std::string WindowText(platform::WebBrowser& browser, platform::HtmlDocument& document) {
    std::string text = ReadText(browser, &platform::WebBrowser::GetWindowCaption);
    if (text.empty()) {
        text = ReadText(document, &platform::HtmlDocument::GetTitle);
    }
    return text;
}

}  // namespace

bool BrowserAutomation::AttachByTitle(const std::string& pattern) {
    m_browser.reset();
    if (!m_runtimeReady) {
        return false;
    }
    std::unique_ptr<platform::ShellWindows> windows;
    if (!m_automation.CreateShellWindows(windows) || windows == nullptr) {
        return false;
    }

    // A window list that cannot be counted or indexed cannot be searched: give up with nothing held.
    const std::string titlePattern = PageText(pattern.c_str());
    int32_t count = 0;
    if (!windows->GetCount(count)) {
        return false;
    }
    for (int32_t index = 0; index < count; ++index) {
        std::unique_ptr<platform::WebBrowser> browser;
        {
            std::unique_ptr<platform::ShellWindow> window;
            if (!windows->Item(index, window)) {
                return false;
            }
            if (window == nullptr || !window->QueryWebBrowser(browser) || browser == nullptr) {
                continue;
            }
        }
        std::unique_ptr<platform::Document> document;
        if (!browser->GetDocument(document) || document == nullptr) {
            continue;
        }
        // Shell windows that show folders rather than HTML pages drop out here.
        std::unique_ptr<platform::HtmlDocument> htmlDocument;
        if (!document->QueryHtmlDocument(htmlDocument) || htmlDocument == nullptr) {
            continue;
        }

        const std::string text = WindowText(*browser, *htmlDocument);
        if (WildcardMatchNoCase(titlePattern.c_str(), text.c_str())) {
            htmlDocument.reset();
            document.reset();
            m_browser = std::move(browser);
            return true;
        }
    }
    return false;
}

}  // namespace browser

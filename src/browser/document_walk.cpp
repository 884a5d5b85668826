#include "browser/browser_automation.h"

namespace browser {

bool BrowserAutomation::WalkElements(const ElementStep& step, const DocumentSearch& search) {
    if (m_browser == nullptr) {
        return false;
    }
    std::unique_ptr<platform::Document> document;
    if (!m_browser->GetDocument(document) || document == nullptr) {
        return false;
    }
    std::unique_ptr<platform::HtmlDocument> htmlDocument;
    if (!document->QueryHtmlDocument(htmlDocument) || htmlDocument == nullptr) {
        return false;
    }
    // The address is this document's own, so the list below cannot belong to a page loaded since.
    if (m_pageCheck) {
        std::string url;
        if (!htmlDocument->GetURL(url) || !m_pageCheck(url)) {
            return false;
        }
    }
    if (search) {
        if (std::optional<bool> passed = search(*htmlDocument)) {
            return *passed;
        }
    }
    std::unique_ptr<platform::ElementCollection> all;
    if (!htmlDocument->GetAll(all) || all == nullptr) {
        return false;
    }

    // The length is read once; a list that cannot say its length has no elements to offer.
    int32_t length = 0;
    if (!all->GetLength(length)) {
        length = 0;
    }

    bool passed = false;
    for (int32_t index = 0; index < length && !passed; ++index) {
        // Declared in this order so that the element goes before its item, each time round.
        std::unique_ptr<platform::ElementItem> item;
        if (!all->Item(index, item) || item == nullptr) {
            continue;
        }
        std::unique_ptr<platform::HtmlElement> element;
        if (!item->QueryElement(element) || element == nullptr) {
            continue;
        }
        passed = step(*item, *element);
    }
    // The element list, then the HTML document, then the document go as the scope ends.
    return passed;
}

}  // namespace browser

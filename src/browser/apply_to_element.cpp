#include "browser/browser_automation.h"
#include "browser/element_comparison.h"
#include "browser/page_text.h"
#include "browser/read_text.h"
#include "text/ascii_case.h"

namespace browser {

namespace {

// Empties the caller's scratch strings however the search ends.
class ScratchEmptier {
public:
    // Keeps pointers to the caller's strings, not copies, so they must outlive this object.
    ScratchEmptier(std::string& a, std::string& b, std::string& c, std::string& d)
        : m_strings{&a, &b, &c, &d} {}
    ~ScratchEmptier() {
        for (std::string* s : m_strings) {
            s->clear();
        }
    }
    ScratchEmptier(const ScratchEmptier&) = delete;
    ScratchEmptier& operator=(const ScratchEmptier&) = delete;

private:
    std::string* m_strings[4];
};

std::string PatternCopy(const char* pattern, bool keepCase) {
    std::string copy = PageText(pattern);
    if (!keepCase) {
        text::LowerCaseInPlace(copy);
    }
    return copy;
}

}  // namespace

bool BrowserAutomation::ApplyToElement(Switch exact, Switch wildcard, Switch keepCase, Switch click,
                                       Switch matchTag, Switch matchOuterHTML, Switch matchInnerHTML,
                                       Switch matchTitle, const char* tagPattern,
                                       const char* outerHTMLPattern, const char* innerHTMLPattern,
                                       const char* titlePattern, std::string& tagOut,
                                       std::string& outerHTMLOut, std::string& innerHTMLOut,
                                       std::string& titleOut) {
    // Without a browser the out strings are left as the caller passed them, because the emptier
    // does not exist yet.
    if (m_browser == nullptr) {
        return false;
    }
    const ElementComparison comparison{exact != 0, wildcard != 0, keepCase != 0};
    // Copied before the scratch strings are touched, so a caller may pass one string as both.
    const std::string tag = PatternCopy(tagPattern, comparison.keepCase);
    const std::string outerHTML = PatternCopy(outerHTMLPattern, comparison.keepCase);
    const std::string innerHTML = PatternCopy(innerHTMLPattern, comparison.keepCase);
    const std::string title = PatternCopy(titlePattern, comparison.keepCase);
    ScratchEmptier emptier(tagOut, outerHTMLOut, innerHTMLOut, titleOut);

    // The document's own search gets the same switches and the already folded patterns, so it must
    // see keepCase to know how to treat the element's texts.
    platform::ElementSearch search;
    search.click = click != 0;
    search.exact = comparison.exact;
    search.wildcard = comparison.wildcard;
    search.keepCase = comparison.keepCase;
    search.matchTag = matchTag != 0;
    search.matchOuterHTML = matchOuterHTML != 0;
    search.matchInnerHTML = matchInnerHTML != 0;
    search.matchTitle = matchTitle != 0;
    search.tagPattern = tag;
    search.outerHTMLPattern = outerHTML;
    search.innerHTMLPattern = innerHTML;
    search.titlePattern = title;
    const ElementStep step = [&](platform::ElementItem&, platform::HtmlElement& element) {
        tagOut = ReadText(element, &platform::HtmlElement::GetTagName);
        outerHTMLOut = ReadText(element, &platform::HtmlElement::GetOuterHTML);
        innerHTMLOut = ReadText(element, &platform::HtmlElement::GetInnerHTML);
        titleOut = ReadText(element, &platform::HtmlElement::GetTitle);
        if (!comparison.keepCase) {
            text::LowerCaseInPlace(tagOut);
            text::LowerCaseInPlace(outerHTMLOut);
            text::LowerCaseInPlace(innerHTMLOut);
            text::LowerCaseInPlace(titleOut);
        }
        // Only switched-on criteria count. With exact and wildcard off, the pattern "Log In"
        // becomes "log in" and is found inside "<b>log in</b>"; an empty pattern is found in every
        // text. With exact on, an empty pattern passes only an empty text.
        if ((matchTag && !comparison.Passes(tag, tagOut)) ||
            (matchOuterHTML && !comparison.Passes(outerHTML, outerHTMLOut)) ||
            (matchInnerHTML && !comparison.Passes(innerHTML, innerHTMLOut)) ||
            (matchTitle && !comparison.Passes(title, titleOut))) {
            return false;
        }
        if (click) {
            element.Click();
        }
        return true;
    };
    // If the document's search gives an answer, even false, that is the result and the step never
    // runs.
    return WalkElements(step,
                        [&](platform::HtmlDocument& document) { return document.ApplyToElement(search); });
}

}  // namespace browser

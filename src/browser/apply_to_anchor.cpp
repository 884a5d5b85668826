#include "browser/browser_automation.h"
#include "browser/page_text.h"
#include "browser/prefix_criterion.h"
#include "browser/read_text.h"

namespace browser {

bool BrowserAutomation::ApplyToAnchor(Switch click, Switch focus, Switch matchName, Switch matchOuterText,
                                      Switch matchTitle, Switch matchHref, const char* namePattern,
                                      const char* outerTextPattern, const char* titlePattern,
                                      const char* hrefPattern) {
    const std::string nameText = PageText(namePattern);
    const std::string outerTextText = PageText(outerTextPattern);
    const std::string titleText = PageText(titlePattern);
    const std::string hrefText = PageText(hrefPattern);
    return WalkElements([&](platform::ElementItem& item, platform::HtmlElement& element) {
        // The tag name as reported, not lower-cased: a model that reports links any other way has none.
        const std::string tagName = ReadText(element, &platform::HtmlElement::GetTagName);
        if (tagName != "a" && tagName != "A") {
            return false;
        }
        std::unique_ptr<platform::AnchorElement> anchor;
        if (!item.QueryAnchor(anchor) || anchor == nullptr) {
            return false;
        }

        const std::string outerText = ReadText(element, &platform::HtmlElement::GetOuterText);
        const std::string title = ReadText(element, &platform::HtmlElement::GetTitle);
        const std::string name = ReadText(*anchor, &platform::AnchorElement::GetName);
        const std::string href = ReadText(*anchor, &platform::AnchorElement::GetHref);
        if (!PrefixCriterionPasses(matchName, nameText.c_str(), name) ||
            !PrefixCriterionPasses(matchOuterText, outerTextText.c_str(), outerText) ||
            !PrefixCriterionPasses(matchHref, hrefText.c_str(), href) ||
            !PrefixCriterionPasses(matchTitle, titleText.c_str(), title)) {
            return false;
        }

        if (focus) {
            anchor->Focus();
        }
        if (click) {
            element.Click();
        }
        return true;
    });
}

}  // namespace browser

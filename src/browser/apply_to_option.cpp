#include "browser/browser_automation.h"
#include "browser/page_text.h"
#include "browser/prefix_criterion.h"
#include "browser/read_text.h"
#include "text/ascii_case.h"

namespace browser {

bool BrowserAutomation::ApplyToOption(Switch click, Switch matchValue, Switch matchText,
                                      const char* valuePattern, const char* textPattern) {
    const std::string valueText = PageText(valuePattern);
    const std::string textText = PageText(textPattern);
    return WalkElements([&](platform::ElementItem& item, platform::HtmlElement& element) {
        if (text::LowerCase(ReadText(element, &platform::HtmlElement::GetTagName)) != "option") {
            return false;
        }
        std::unique_ptr<platform::OptionElement> option;
        if (!item.QueryOption(option) || option == nullptr) {
            return false;
        }

        const std::string value = ReadText(*option, &platform::OptionElement::GetValue);
        const std::string text = ReadText(*option, &platform::OptionElement::GetText);
        if (!PrefixCriterionPasses(matchValue, valueText.c_str(), value) ||
            !PrefixCriterionPasses(matchText, textText.c_str(), text)) {
            return false;
        }

        // Finding an option always selects it; the click is extra.
        option->PutSelected(true);
        if (click) {
            element.Click();
        }
        return true;
    });
}

}  // namespace browser

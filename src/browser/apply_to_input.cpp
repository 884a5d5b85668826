#include "browser/browser_automation.h"
#include "browser/page_text.h"
#include "browser/prefix_criterion.h"
#include "browser/read_text.h"
#include "text/ascii_case.h"

namespace browser {

bool BrowserAutomation::ApplyToInput(Switch click, Switch select, Switch setValue, Switch setChecked,
                                     Switch matchType, Switch matchName, Switch matchValue,
                                     const char* typePattern, const char* namePattern,
                                     const char* valuePattern, Switch checkedValue, const char* newValue) {
    const std::string typeText = PageText(typePattern);
    const std::string nameText = PageText(namePattern);
    const std::string valueText = PageText(valuePattern);
    const std::string newText = PageText(newValue);
    const ElementStep step = [&](platform::ElementItem& item, platform::HtmlElement& element) {
        if (text::LowerCase(ReadText(element, &platform::HtmlElement::GetTagName)) != "input") {
            return false;
        }
        std::unique_ptr<platform::InputElement> input;
        if (!item.QueryInput(input) || input == nullptr) {
            return false;
        }

        // Every text is read before the first criterion is tested.
        const std::string type = ReadText(*input, &platform::InputElement::GetType);
        const std::string name = ReadText(*input, &platform::InputElement::GetName);
        const std::string value = ReadText(*input, &platform::InputElement::GetValue);
        if (!PrefixCriterionPasses(matchType, typeText.c_str(), type) ||
            !PrefixCriterionPasses(matchName, nameText.c_str(), name) ||
            !PrefixCriterionPasses(matchValue, valueText.c_str(), value)) {
            return false;
        }

        // Each requested action is attempted whatever the others did.
        if (setChecked) {
            input->PutChecked(checkedValue != 0);
        }
        if (setValue) {
            input->PutValue(newText);
        }
        if (select) {
            input->Select();
        }
        if (click) {
            element.Click();
        }
        return true;
    };
    platform::InputSearch search;
    search.click = click != 0;
    search.select = select != 0;
    search.setValue = setValue != 0;
    search.setChecked = setChecked != 0;
    search.matchType = matchType != 0;
    search.matchName = matchName != 0;
    search.matchValue = matchValue != 0;
    search.typePattern = typeText;
    search.namePattern = nameText;
    search.valuePattern = valueText;
    search.checkedValue = checkedValue != 0;
    search.newValue = newText;
    return WalkElements(step,
                        [&](platform::HtmlDocument& document) { return document.ApplyToInput(search); });
}

}  // namespace browser

#include "browser/browser_automation.h"
#include "browser/lower_case.h"
#include "browser/prefix_criterion.h"
#include "browser/read_text.h"

namespace browser {

bool BrowserAutomation::ApplyToInput(Switch click, Switch select, Switch setValue, Switch setChecked,
                                     Switch matchType, Switch matchName, Switch matchValue,
                                     const char* typePattern, const char* namePattern,
                                     const char* valuePattern, Switch checkedValue, const char* newValue) {
    return WalkElements([&](platform::ElementItem& item, platform::HtmlElement& element) {
        if (LowerCase(ReadText(element, &platform::HtmlElement::GetTagName)) != "input") return false;
        std::unique_ptr<platform::InputElement> input;
        if (!item.QueryInput(input) || input == nullptr) return false;

        // Every text is read before the first criterion is tested.
        const std::string type = ReadText(*input, &platform::InputElement::GetType);
        const std::string name = ReadText(*input, &platform::InputElement::GetName);
        const std::string value = ReadText(*input, &platform::InputElement::GetValue);
        if (!PrefixCriterionPasses(matchType, typePattern, type) ||
            !PrefixCriterionPasses(matchName, namePattern, name) ||
            !PrefixCriterionPasses(matchValue, valuePattern, value)) {
            return false;
        }

        // Each requested action is attempted whatever the others did.
        if (setChecked) input->PutChecked(checkedValue != 0);
        if (setValue) input->PutValue(newValue != nullptr ? newValue : "");
        if (select) input->Select();
        if (click) element.Click();
        return true;
    });
}

}  // namespace browser

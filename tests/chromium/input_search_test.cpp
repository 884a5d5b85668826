// The input search done in the page against the walk over the element list that it stands in for: on one
// page of awkward inputs, every set of criteria must pick the same input, or none.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/prefix_criterion.h"
#include "browser/read_text.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/request_limits.h"
#include "shared_browser.h"
#include "text/ascii_case.h"

namespace {

// Inputs whose type, name and value differ in case, in characters beyond ASCII and in '*' and '?', among
// elements that are no inputs but carry the same names (an input of SVG, elements that are named input
// only in part or in capitals).
const char* const kPage =
    "document.body.innerHTML = `"
    "<svg><input name='user' value='svg'></input></svg><div name='user'></div><span title='x'>user</span>"
    "<input type='hidden' name='token' value='t*1'>"
    "<input name='User' value='Ärger'>"
    "<input type='TEXT' name='user' value='ärger'>"
    "<input type='password' name='pass?' value=''>"
    "<select name='user'><option value='user'>user</option></select>"
    "<input type='checkbox' name='remember' value='on'>"
    "<input type='text' name='\u00e4\u20ac\U0001F600' value='\U0001F600x'>"
    "<textarea name='pass'></textarea>"
    // Letters that fold to ASCII ones only beyond ASCII (the Kelvin sign, the long s), and a type in
    // capitals.
    "<input type='\u017Fubmit' name='\u212Aey'><input name='key'><input type='SUBMIT' name='Caps'>"
    // A value changed since the page came: the search reads the current one, never the attribute.
    "<input name='changed' value='old' id='changed'>"
    "<input type='submit' name='login' value='Log in'>`;"
    "document.getElementById('changed').value = 'new';"
    // Named input only by a prefix, or in capitals where the name is looked up as written: no input.
    "for (const name of ['x:input', 'INPUT']) {"
    "  const e = document.createElementNS('http://www.w3.org/1999/xhtml', name);"
    "  e.setAttribute('name', 'early');"
    "  document.body.prepend(e);"
    "} true";

struct Criteria {
    bool matchType, matchName, matchValue;
    std::string type, name, value;
};

class InputSearchTest : public SharedBrowserTest {
protected:
    // The index in document.all of the first input the walk over the element list accepts; -1 for none.
    int WalkFinds(const Criteria& c) {
        std::unique_ptr<platform::HtmlDocument> html = Html();
        std::unique_ptr<platform::ElementCollection> all;
        if (html == nullptr || !html->GetAll(all)) {
            return -2;
        }
        int32_t length = 0;
        all->GetLength(length);
        for (int32_t i = 0; i < length; ++i) {
            std::unique_ptr<platform::ElementItem> item;
            std::unique_ptr<platform::HtmlElement> element;
            std::unique_ptr<platform::InputElement> input;
            if (!all->Item(i, item) || !item->QueryElement(element)) {
                continue;
            }
            if (text::LowerCase(browser::ReadText(*element, &platform::HtmlElement::GetTagName)) != "input") {
                continue;
            }
            if (!item->QueryInput(input)) {
                continue;
            }
            if (browser::PrefixCriterionPasses(c.matchType, c.type.c_str(),
                                               browser::ReadText(*input, &platform::InputElement::GetType)) &&
                browser::PrefixCriterionPasses(c.matchName, c.name.c_str(),
                                               browser::ReadText(*input, &platform::InputElement::GetName)) &&
                browser::PrefixCriterionPasses(
                    c.matchValue, c.value.c_str(),
                    browser::ReadText(*input, &platform::InputElement::GetValue))) {
                return i;
            }
        }
        return -1;
    }

    // The index of the input the page's search set a marked value on; -1 when it found none.
    int PageFinds(const Criteria& c) {
        std::unique_ptr<platform::HtmlDocument> html = Html();
        if (html == nullptr) {
            return -2;
        }
        platform::InputSearch search;
        search.setValue = true;
        search.matchType = c.matchType;
        search.matchName = c.matchName;
        search.matchValue = c.matchValue;
        search.typePattern = c.type;
        search.namePattern = c.name;
        search.valuePattern = c.value;
        search.newValue = "found-here";
        std::optional<bool> passed = html->ApplyToInput(search);
        EXPECT_TRUE(passed.has_value());
        chromium::ScriptResult marked = Page().Evaluate(
            "(() => { const i = Array.from(document.all).findIndex((e) => e.value === 'found-here');"
            " return i; })()",
            chromium::RequestDeadline());
        EXPECT_EQ(passed.value_or(false), marked.value != -1);
        return marked.value.is_number_integer() ? marked.value.get<int>() : -2;
    }
};

TEST_F(InputSearchTest, PageSearchFindsTheInputTheWalkFinds) {
    const std::vector<Criteria> cases = {
        {false, false, false, "", "", ""},
        {false, true, false, "", "user", ""},
        {false, true, false, "", "USER", ""},
        {true, true, false, "text", "user", ""},
        {true, false, false, "t*", "", ""},
        {true, false, false, "?ass", "", ""},
        {false, true, true, "", "*", "\xC3\xA4"},
        {false, false, true, "", "", "\xC3\x84"},
        {false, true, false, "", "pass?", ""},
        {false, true, false, "", "pass", ""},
        {false, false, true, "", "", "t\\*"},
        {false, false, true, "", "", "*1"},
        {false, true, false, "", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", ""},
        {false, true, false, "", "\xC3\xA4\xE2\x82\xAC\xF0\x9F", ""},
        {false, true, false, "", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x81", ""},
        {false, false, true, "", "", "\xF0\x9F\x98\x80X"},
        {true, true, true, "submit", "login", "log in"},
        {true, true, true, "submit", "login", "log out"},
        {true, false, false, "", "", ""},
        {false, true, false, "", "nobody", ""},
        {false, true, false, "", "early", ""},
        {false, false, true, "", "", "on"},
        {true, false, false, "select", "", ""},
        {false, true, false, "", "key", ""},
        {false, true, false, "", "KEY*", ""},
        {true, false, false, "submit", "", ""},
        {true, false, false, "SUB*", "", ""},
        {true, true, false, "s*", "caps", ""},
        {true, true, false, "tex?", "key", ""},
        {false, true, true, "", "changed", "new"},
        {false, true, true, "", "changed", "old"},
        {false, true, false, "", "\"user", ""},
        {false, true, false, "", "us\\er", ""},
        {false, true, false, "", "1user", ""},
    };
    for (const Criteria& c : cases) {
        SCOPED_TRACE("type '" + c.type + "' name '" + c.name + "' value '" + c.value + "'");
        // Made anew each time: a hidden input's value is its attribute, which the mark would leave behind.
        ASSERT_EQ(Page().Evaluate(kPage, chromium::RequestDeadline()).value, true);
        const int walk = WalkFinds(c);
        EXPECT_GE(walk, -1);
        EXPECT_EQ(PageFinds(c), walk);
    }
}

}  // namespace

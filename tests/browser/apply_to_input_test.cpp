/*
 * Checks ApplyToInput on a fake login form: which input is found by type, name and value, which
 * actions follow and in what order, and how objects are released. The call walks the document in
 * order, reads the three texts of each input, stops at the first that meets every criterion
 * switched on and then acts on it. Results are seen in three places: the recorded actions, the
 * requests and releases kept in world, and the state of the elements on the page.
 */
#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace {

using fakes::Input;
using fakes::MakePage;
using fakes::Tag;

// A login form, with an element named like an input before it that is no input.
std::shared_ptr<fakes::FakePage> LoginPage() {
    // "Username" stands before "user", so a search for "user" tells a prefix match without case,
    // which takes the former, from an exact one, which would take the latter.
    return MakePage(
        {Tag("HTML", {Tag("BODY", {
                                      Tag("DIV").Label("div").Name("user"),
                                      Tag("FORM",
                                          {
                                              Input("hidden", "token", "t0k").Label("token"),
                                              Input("text", "Username", "").Label("username"),
                                              Input("text", "user", "").Label("user"),
                                              Input("password", "pass", "").Label("pass"),
                                              Input("checkbox", "remember").Checked(true).Label("remember"),
                                              Input("submit", "go", "Log in").Label("submit"),
                                          }),
                                  })})});
}

TEST_F(BrowserTest, InputWithoutCriteriaIsTheFirstInputWhateverItsType) {
    OpenOn(LoginPage());
    // The first four flags are click, select, put value and put checked; the next three switch on
    // type, name and value. The number after the three patterns is the checked state to set, and
    // the last string is the value to write.
    EXPECT_TRUE(Automation().ApplyToInput(1, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(world.actions, (Strings{"Click token"}));
    ExpectOnlyBrowserAlive();
}

TEST_F(BrowserTest, InputNameIsAPrefixMatchWithoutCaseAndTheFirstInDocumentOrderWins) {
    std::shared_ptr<fakes::FakeWindow> window = OpenOn(LoginPage());
    // "user" would also fit the name of the div, which comes earlier, but its tag name rules it
    // out.
    EXPECT_TRUE(Automation().ApplyToInput(0, 0, 1, 0, 0, 1, 0, nullptr, "user", nullptr, 0, "bob"));
    EXPECT_EQ(world.actions, (Strings{"PutValue username bob"}));
    EXPECT_EQ(window->page->Element("username").value, "bob");
}

// Each criterion is tested against its own text: a pattern that only fits another text finds nothing.
TEST_F(BrowserTest, InputCriteriaEachTestTheirOwnText) {
    struct Case {
        unsigned char matchType, matchName, matchValue;
        const char *type, *name, *value;
        const char* found;  // nullptr: nothing
    };
    // In the last row "t*" rejects the hidden input, whose type does not begin with "t".
    // "Username" has type "text", its name contains an "e" for "*e" to reach, and the empty
    // pattern fits its empty value.
    const Case cases[] = {
        {1, 0, 0, "pass", nullptr, nullptr, "pass"},     // type
        {0, 1, 0, nullptr, "pass", nullptr, "pass"},     // name
        {0, 0, 1, nullptr, nullptr, "log", "submit"},    // value
        {1, 1, 1, "SUB", "g", "log in", "submit"},       // all three
        {1, 1, 0, "text", "pass", nullptr, nullptr},     // every criterion must pass
        {0, 1, 0, nullptr, "text", nullptr, nullptr},    // a type is no name
        {0, 0, 1, nullptr, nullptr, "submit", nullptr},  // a type is no value
        {1, 0, 0, "go", nullptr, nullptr, nullptr},      // a name is no type
        {1, 1, 1, "t*", "*e", "", "username"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.matchType) << int(c.matchName) << int(c.matchValue) << " "
                                        << (c.type ? c.type : "-") << " " << (c.name ? c.name : "-") << " "
                                        << (c.value ? c.value : "-"));
        OpenOn(LoginPage());
        const bool found = Automation().ApplyToInput(1, 0, 0, 0, c.matchType, c.matchName, c.matchValue,
                                                     c.type, c.name, c.value, 0, nullptr);
        EXPECT_EQ(found, c.found != nullptr);
        EXPECT_EQ(world.actions, c.found ? Strings{std::string("Click ") + c.found} : Strings{});
    }
}

TEST_F(BrowserTest, InputActionsComeInTheirOrderAndNullValueEmptiesTheInput) {
    std::shared_ptr<fakes::FakeWindow> window = OpenOn(LoginPage());
    EXPECT_TRUE(Automation().ApplyToInput(1, 1, 1, 1, 0, 1, 0, nullptr, "remember", nullptr, 0, nullptr));
    // The actions run in the reverse of their flag order: checked state, value, selection, click.
    // The null value is written as an empty string, hence the blank at the end of the second
    // entry.
    EXPECT_EQ(world.actions, (Strings{"PutChecked remember false", "PutValue remember ", "Select remember",
                                      "Click remember"}));
    EXPECT_FALSE(window->page->Element("remember").checked);

    world.actions.clear();
    // Just the fourth flag is set, so the checked state is put back to true and the value is not
    // touched.
    EXPECT_TRUE(Automation().ApplyToInput(0, 0, 0, 1, 0, 1, 0, nullptr, "remember", nullptr, 1, nullptr));
    EXPECT_EQ(world.actions, (Strings{"PutChecked remember true"}));
}

TEST_F(BrowserTest, InputActionsAreAllAttemptedWhenOneFails) {
    std::shared_ptr<fakes::FakeWindow> window = OpenOn(LoginPage());
    // A failing request leaves no entry among the actions but still counts as a request, so the
    // two lists together show that it was tried and had no effect.
    window->page->Element("pass").Failing("Input.PutChecked").Failing("Input.PutValue");
    // The result is true because an input was found; failed actions do not change it.
    EXPECT_TRUE(Automation().ApplyToInput(1, 1, 1, 1, 0, 1, 0, nullptr, "pass", nullptr, 1, "secret"));
    EXPECT_EQ(world.actions, (Strings{"Select pass", "Click pass"}));
    EXPECT_EQ(world.RequestsOn("pass"),
              (Strings{"Collection.Item", "Item.QueryElement", "Element.GetTagName", "Item.QueryInput",
                       "Input.GetType", "Input.GetName", "Input.GetValue", "Input.PutChecked",
                       "Input.PutValue", "Input.Select", "Element.Click"}));
}

TEST_F(BrowserTest, InputTextsAreAllReadBeforeAnyCriterionAndTheWalkStopsAtTheFirstPass) {
    OpenOn(LoginPage());
    // No action flag is set, so the call merely reports whether such an input exists. That also
    // keeps the request list of the found input free of actions and equal to that of a rejected
    // one.
    EXPECT_TRUE(Automation().ApplyToInput(0, 0, 0, 0, 1, 0, 0, "password", nullptr, nullptr, 0, nullptr));
    const Strings examined{"Collection.Item", "Item.QueryElement", "Element.GetTagName", "Item.QueryInput",
                           "Input.GetType",   "Input.GetName",     "Input.GetValue"};
    EXPECT_EQ(world.RequestsOn("token"), examined);
    EXPECT_EQ(world.RequestsOn("pass"), examined);
    // The div is no input by its tag name, and nothing after the found input is looked at.
    EXPECT_EQ(world.RequestsOn("div"),
              (Strings{"Collection.Item", "Item.QueryElement", "Element.GetTagName"}));
    EXPECT_TRUE(world.RequestsOn("remember").empty());
    // Objects are released in the reverse order of getting them, element by element: the input
    // interface, the element, then the item, before the walk moves on. The collection and the two
    // document objects outlast the walk and go last. The div is the third item, which is why the
    // form after it is "#3".
    EXPECT_EQ(world.releases, (Strings{"Element #0",          "Item #0",
                                       "Element #1",          "Item #1",
                                       "Element div",         "Item div",
                                       "Element #3",          "Item #3",
                                       "Input token",         "Element token",
                                       "Item token",          "Input username",
                                       "Element username",    "Item username",
                                       "Input user",          "Element user",
                                       "Item user",           "Input pass",
                                       "Element pass",        "Item pass",
                                       "Collection browser1", "HtmlDocument browser1",
                                       "Document browser1"}));
    ExpectOnlyBrowserAlive();
}

TEST_F(BrowserTest, InputKindIsTheTagNameAndTheInputInterfaceTogether) {
    std::shared_ptr<fakes::FakePage> page = MakePage({
        Tag("BUTTON").Label("button"),
        Input("text", "a").Label("no-interface"),
        Tag("input").Label("lower"),
    });
    // The button answers as an input but has the wrong tag name, and the second element has its
    // input interface switched off. The last one meets both conditions, its tag being accepted in
    // lower case.
    page->Element("button").answersInput = true;
    page->Element("no-interface").answersInput = false;
    OpenOn(page);
    EXPECT_TRUE(Automation().ApplyToInput(1, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(world.actions, (Strings{"Click lower"}));
}

TEST_F(BrowserTest, AnInputTextThatCannotBeReadIsComparedAsEmpty) {
    std::shared_ptr<fakes::FakePage> page = LoginPage();
    page->Element("token").Failing("Input.GetName");
    page->Element("username").Failing("Input.GetName");
    // Without this failure "user" would meet both criteria of the first call, since its type is
    // "text".
    page->Element("user").Failing("Input.GetType");
    OpenOn(page);
    // "username" now has no name to match and "user" no type.
    EXPECT_FALSE(Automation().ApplyToInput(1, 0, 0, 0, 1, 1, 0, "text", "user", nullptr, 0, nullptr));
    EXPECT_TRUE(world.actions.empty());
    // The empty text still takes part: the empty pattern matches it.
    EXPECT_TRUE(Automation().ApplyToInput(1, 0, 0, 0, 0, 1, 0, nullptr, "", nullptr, 0, nullptr));
    EXPECT_EQ(world.actions, (Strings{"Click token"}));
}

}  // namespace

// A page that replaces the built-ins the page functions call (the selector engine, the element list,
// getters and setters, event dispatch, click, Array, String and Function methods) changes nothing of what
// the document model finds or does, and its own listeners still see the events a person would cause.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "shared_browser.h"
#include "test_site.h"

namespace {

using chromium_test::FindInput;

class TamperedPageTest : public SiteBrowserTest {
protected:
    nlohmann::json Read(const std::string& expression) {
        chromium::ScriptResult result = Page().Evaluate(expression, chromium::RequestDeadline());
        return result.Ok() ? result.value : nlohmann::json();
    }
    std::string Seen() { return Read("document.body.dataset.seen || ''").get<std::string>(); }
};

TEST_F(TamperedPageTest, SearchesReadsAndActionsWorkAndThePagesListenersSeeThem) {
    Open("/tampered");
    ASSERT_EQ(Read("document.body.dataset.tampered"), "yes");
    auto html = Html();
    ASSERT_TRUE(html);
    std::string text;
    ASSERT_TRUE(html->GetTitle(text));
    EXPECT_EQ(text, "Tampered");

    platform::InputSearch user;
    user.matchName = true;
    user.namePattern = user.typePattern = "user";
    user.setValue = user.select = user.click = true;
    user.newValue = "demo";
    EXPECT_EQ(html->ApplyToInput(user), std::optional<bool>(true));
    EXPECT_EQ(Seen(), "input:user=demo change:user=demo click:user=demo ");

    // The element list, as the walk reads it when the page cannot be searched in one request.
    auto pass = FindInput(Browser(), "pass");
    ASSERT_GE(pass.index, 0);
    std::unique_ptr<platform::ElementItem> item;
    std::unique_ptr<platform::InputElement> input;
    ASSERT_TRUE(pass.all->Item(pass.index, item) && item->QueryInput(input));
    ASSERT_TRUE(input->GetType(text));
    EXPECT_EQ(text, "password");
    EXPECT_TRUE(input->PutValue("secret"));
    EXPECT_EQ(Seen(),
              "input:user=demo change:user=demo click:user=demo input:pass=secret change:pass=secret ");

    platform::ElementSearch hero;
    hero.wildcard = true;
    hero.matchInnerHTML = true;
    hero.innerHTMLPattern = "hero of*";
    hero.click = true;
    EXPECT_EQ(html->ApplyToElement(hero), std::optional<bool>(true));
    EXPECT_EQ(
        Seen(),
        "input:user=demo change:user=demo click:user=demo input:pass=secret change:pass=secret click:hero ");

    // The click is the page's own: its form goes to the site with what was set.
    platform::InputSearch submit;
    submit.matchType = true;
    submit.typePattern = "submit";
    submit.click = true;
    EXPECT_EQ(html->ApplyToInput(submit), std::optional<bool>(true));
    ASSERT_TRUE(chromium_test::WaitForPage(Browser(), "/welcome"));
    EXPECT_EQ(s_site->LastSubmission(), "go=Enter&pass=secret&user=demo");
}

}  // namespace

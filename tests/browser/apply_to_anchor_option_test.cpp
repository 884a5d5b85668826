/*
 * Drives ApplyToAnchor and ApplyToOption against fake pages and checks which element was picked,
 * what was read from it and in what order, and what was done to it. A test builds a page, alters
 * single elements where needed, opens it with OpenOn and then makes the call. The fakes report
 * into the shared world, which keeps the actions in one list and the requests by element label.
 * Opening a page starts the action list afresh, while further calls on the same open page add to
 * it.
 */
#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace {

using fakes::Anchor;
using fakes::MakePage;
using fakes::Option;
using fakes::Tag;

std::shared_ptr<fakes::FakePage> LinkPage() {
    // The two anchors differ in all four of their texts, so the element that is found tells which
    // text a pattern was compared with.
    return MakePage(
        {Tag("BODY", {
                         Tag("html:a").Label("prefixed"),
                         Anchor("http://site/news", "News").Title("Latest").Name("top").Label("news"),
                         Anchor("http://site/play", "Play now").Title("Start").Name("go").Label("play"),
                     })});
}

TEST_F(BrowserTest, AnchorKindIsTheTagNameAsReportedAndTheLinkInterface) {
    std::shared_ptr<fakes::FakePage> page = MakePage({
        Tag("html:a").Label("prefixed"),
        Tag("Anchor").Label("word"),
        Tag("A").Label("no-interface"),
        Tag("a").Label("lower"),
    });
    // Links all, but only one both reports its tag as 'a' or 'A' and answers as a link.
    page->Element("prefixed").answersAnchor = true;
    page->Element("word").answersAnchor = true;
    page->Element("no-interface").answersAnchor = false;
    OpenOn(page);
    // The first two flags are click and focus; the next four switch on name, outer text, title and
    // href, in the order of the four strings. With no criterion on, the first element that counts
    // as a link is taken.
    EXPECT_TRUE(Automation().ApplyToAnchor(1, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(world.actions, (Strings{"Click lower"}));
}

TEST_F(BrowserTest, AnchorReadsItsTextsInOrderAndFocusesBeforeTheClick) {
    OpenOn(LinkPage());
    EXPECT_TRUE(Automation().ApplyToAnchor(1, 1, 1, 0, 0, 0, "g", nullptr, nullptr, nullptr));
    EXPECT_EQ(world.actions, (Strings{"Focus play", "Click play"}));
    // The name "top" already fails the pattern "g", yet title and href are in the list too: every
    // text is fetched before a criterion can reject the element.
    const Strings reads{"Collection.Item",      "Item.QueryElement", "Element.GetTagName", "Item.QueryAnchor",
                        "Element.GetOuterText", "Element.GetTitle",  "Anchor.GetName",     "Anchor.GetHref"};
    EXPECT_EQ(world.RequestsOn("news"), reads);
    Strings acted = reads;
    acted.insert(acted.end(), {"Anchor.Focus", "Element.Click"});
    EXPECT_EQ(world.RequestsOn("play"), acted);
    ExpectOnlyBrowserAlive();
}

TEST_F(BrowserTest, AnchorCriteriaEachTestTheirOwnText) {
    struct Case {
        unsigned char matchName, matchOuterText, matchTitle, matchHref;
        const char *name, *outerText, *title, *href;
        const char* found;
    };
    const Case cases[] = {
        {1, 0, 0, 0, "GO", nullptr, nullptr, nullptr, "play"},
        {0, 1, 0, 0, nullptr, "play", nullptr, nullptr, "play"},
        {0, 0, 1, 0, nullptr, nullptr, "start", nullptr, "play"},
        {0, 0, 0, 1, nullptr, nullptr, nullptr, "*/play", "play"},
        {1, 1, 1, 1, "t", "n", "l", "http", "news"},
        {1, 1, 1, 1, "t", "n", "l", "*play", nullptr},
        {1, 0, 0, 0, "news", nullptr, nullptr, nullptr, nullptr},
        {0, 1, 0, 0, nullptr, "top", nullptr, nullptr, nullptr},
        {0, 0, 1, 0, nullptr, nullptr, "http", nullptr, nullptr},
        {0, 0, 0, 1, nullptr, nullptr, nullptr, "Latest", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.matchName) << int(c.matchOuterText) << int(c.matchTitle) << int(c.matchHref));
        OpenOn(LinkPage());
        EXPECT_EQ(Automation().ApplyToAnchor(1, 0, c.matchName, c.matchOuterText, c.matchTitle, c.matchHref,
                                             c.name, c.outerText, c.title, c.href),
                  c.found != nullptr);
        EXPECT_EQ(world.actions, c.found ? Strings{std::string("Click ") + c.found} : Strings{});
    }
}

std::shared_ptr<fakes::FakePage> SelectPage() {
    // "us" begins two values and "america" begins two texts, so document order decides unless the
    // pattern is longer.
    return MakePage({Tag("SELECT",
                         {
                             Option("eu", "Europe").Label("eu"),
                             Option("us-east", "America East").Label("east"),
                             Option("us-west", "America West").Label("west"),
                         })
                         .Label("select")});
}

TEST_F(BrowserTest, OptionIsAlwaysSelectedAndClickedOnlyWhenAsked) {
    std::shared_ptr<fakes::FakeWindow> window = OpenOn(SelectPage());
    EXPECT_TRUE(Automation().ApplyToOption(0, 1, 0, "us", nullptr));
    EXPECT_EQ(world.actions, (Strings{"PutSelected east true"}));
    EXPECT_TRUE(window->page->Element("east").selected);
    // Both texts are read although just the value is tested, and no Element.Click follows because
    // the first flag is 0.
    EXPECT_EQ(world.RequestsOn("east"),
              (Strings{"Collection.Item", "Item.QueryElement", "Element.GetTagName", "Item.QueryOption",
                       "Option.GetValue", "Option.GetText", "Option.PutSelected"}));
    ExpectOnlyBrowserAlive();

    // The page stays open, so the earlier entry has to be removed before the next list is
    // compared.
    world.actions.clear();
    EXPECT_TRUE(Automation().ApplyToOption(1, 0, 1, nullptr, "america w"));
    EXPECT_EQ(world.actions, (Strings{"PutSelected west true", "Click west"}));
}

TEST_F(BrowserTest, OptionCriteriaEachTestTheirOwnTextAndTheTagIsLowerCased) {
    std::shared_ptr<fakes::FakePage> page = SelectPage();
    page->Element("west").tagName = "Option";
    OpenOn(page);
    // "america" begins texts but no value, and "us" begins values but no text. The third call
    // finds each pattern on a different option, which is not enough: one option must meet both.
    EXPECT_FALSE(Automation().ApplyToOption(1, 1, 0, "america", nullptr));
    EXPECT_FALSE(Automation().ApplyToOption(1, 0, 1, nullptr, "us"));
    EXPECT_FALSE(Automation().ApplyToOption(1, 1, 1, "us-east", "america west"));
    EXPECT_TRUE(Automation().ApplyToOption(1, 1, 1, "us-w", "america west"));
    EXPECT_EQ(world.actions, (Strings{"PutSelected west true", "Click west"}));
}

}  // namespace

/*
 * Checks how ApplyToElement picks an element by tag name, outer HTML, inner HTML and title under
 * its comparison modes, and what it leaves in the caller's four strings. The fixture holds those
 * strings and passes them with each call, so their state carries over from one call to the next
 * within a test. The walk goes in document order and clicks the first element that meets every
 * criterion switched on, which is why the pages are laid out so that a wrong mode or a mixed-up
 * text would click something else.
 */
#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace {

using fakes::MakePage;
using fakes::Tag;

class ElementTest : public BrowserTest {
protected:
    // ApplyToElement with the caller's four strings kept here, clicking what it finds.
    bool Apply(unsigned char exact, unsigned char wildcard, unsigned char keepCase, unsigned char matchTag,
               unsigned char matchOuter, unsigned char matchInner, unsigned char matchTitle, const char* tag,
               const char* outer, const char* inner, const char* title) {
        // The fixed 1 after the three mode flags asks for the click, so the recorded actions show
        // which element was found.
        return Automation().ApplyToElement(exact, wildcard, keepCase, 1, matchTag, matchOuter, matchInner,
                                           matchTitle, tag, outer, inner, title, tagOut, outerOut, innerOut,
                                           titleOut);
    }
    // Clicks pile up while one page stays open; opening a page again empties the list.
    Strings Clicked() const { return world.actions; }
    void ExpectScratchEmpty() const {
        EXPECT_EQ(tagOut, "");
        EXPECT_EQ(outerOut, "");
        EXPECT_EQ(innerOut, "");
        EXPECT_EQ(titleOut, "");
    }

    std::string tagOut, outerOut, innerOut, titleOut;
};

// The mode flags are ranked: exact overrides wildcard, and with both off the pattern is searched
// for as a plain substring.
struct ModeCase {
    unsigned char exact, wildcard, keepCase;
    const char* title;
    const char* found;  // nullptr: nothing
};

// Titles chosen so that every comparison mode finds a different element.
TEST_F(ElementTest, EachComparisonModeFindsItsOwnElement) {
    const ModeCase cases[] = {
        {1, 0, 0, "BOB", "bob"},     // equal once lower-cased: the first of "bob" and "BOB"
        {1, 1, 0, "Bob", "bob"},     // exact wins over wildcard
        {1, 0, 1, "BOB", "BOB"},     // equal byte for byte
        {1, 0, 1, "Bob", nullptr},   // case counts
        {1, 1, 0, "bob*", nullptr},  // no wildcards when exact
        {1, 0, 0, "", nullptr},      // the empty pattern is equal only to an empty text
        {0, 1, 0, "BOB", "bobby"},   // a prefix, lower-cased
        {0, 1, 1, "BOB", "bobby"},   // wildcard ignores ASCII case even when case is kept
        {0, 1, 1, "*b?B", "xbob"},   // a search anywhere
        {0, 1, 0, "", "xbob"},       // the empty pattern matches every text
        {0, 0, 0, "BOB", "xbob"},    // anywhere in the text, lower-cased
        {0, 0, 1, "BOB", "BOB"},     // anywhere, case counting
        {0, 0, 1, "y", "bobby"},     // not only at the start
        {0, 0, 1, "b*b", nullptr},   // no wildcards in a substring search
        {0, 0, 0, "", "xbob"},       // the empty pattern occurs in every text
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "exact " << int(c.exact) << " wildcard " << int(c.wildcard)
                                        << " keepCase " << int(c.keepCase) << " '" << c.title << "'");
        // Order matters here. "xBob" comes first and fits a search anywhere but not a prefix,
        // "Bobby" comes next and fits a prefix but is not equal, and "bob" precedes "BOB" so that
        // keeping the case changes the result. For "*b?B", the star takes "x", then "B", "o" and
        // "b" fit the rest without regard to case.
        OpenOn(MakePage({
            Tag("P").Title("xBob").Label("xbob"),
            Tag("P").Title("Bobby").Label("bobby"),
            Tag("P").Title("bob").Label("bob"),
            Tag("P").Title("BOB").Label("BOB"),
        }));
        EXPECT_EQ(Apply(c.exact, c.wildcard, c.keepCase, 0, 0, 0, 1, nullptr, nullptr, nullptr, c.title),
                  c.found != nullptr);
        EXPECT_EQ(Clicked(), c.found ? Strings{std::string("Click ") + c.found} : Strings{});
        // Holds for the rows that find nothing as well as for those that click.
        ExpectScratchEmpty();
    }
}

TEST_F(ElementTest, TagNameCaseCountsOnlyWhenKeptOutsideWildcardMode) {
    OpenOn(MakePage({Tag("DIV").Label("div")}));
    // The reported name is "DIV". Lower-casing makes it equal to "div", keeping the case does not,
    // and wildcard mode ignores the case flag. The substring "iv" would fit "DIV" if case were
    // ignored, so the last call fails on case alone.
    EXPECT_TRUE(Apply(1, 0, 0, 1, 0, 0, 0, "div", nullptr, nullptr, nullptr));
    EXPECT_FALSE(Apply(1, 0, 1, 1, 0, 0, 0, "div", nullptr, nullptr, nullptr));
    EXPECT_TRUE(Apply(0, 1, 1, 1, 0, 0, 0, "div", nullptr, nullptr, nullptr));
    EXPECT_FALSE(Apply(0, 0, 1, 1, 0, 0, 0, "iv", nullptr, nullptr, nullptr));
    EXPECT_EQ(Clicked(), (Strings{"Click div", "Click div"}));
}

// Each pattern fits only its own text of the wanted element; swapping any two finds nothing there.
TEST_F(ElementTest, EachCriterionTestsItsOwnText) {
    auto page = [] {
        return MakePage({Tag("UL", {Tag("LI").Title("first").Text("one").Label("li1"),
                                    Tag("LI").Title("second").Text("two").Label("li2")})
                             .Label("ul")});
    };
    OpenOn(page());
    // The list fails on its tag name and the first item on its outer HTML, leaving the second item
    // as the one that meets all four.
    EXPECT_TRUE(Apply(0, 1, 0, 1, 1, 1, 1, "li", "<li title=\"second\"", "two", "sec"));
    EXPECT_EQ(Clicked(), (Strings{"Click li2"}));

    const char* patterns[] = {"li", "<li title=\"second\"", "two", "sec"};
    // Runs through the six pairs of the four patterns. With a = 2 and b = 3, for example, "sec" is
    // compared with the inner text "two" and "two" with the title "second", so both fail.
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            const char* p[4] = {patterns[0], patterns[1], patterns[2], patterns[3]};
            std::swap(p[a], p[b]);
            OpenOn(page());
            EXPECT_FALSE(Apply(0, 1, 0, 1, 1, 1, 1, p[0], p[1], p[2], p[3])) << a << " " << b;
        }
    }
}

TEST_F(ElementTest, TextsAreReadInOrderForEveryElementExamined) {
    OpenOn(MakePage({Tag("HTML", {Tag("BODY").Title("page")})}));
    EXPECT_TRUE(Apply(1, 0, 0, 0, 0, 0, 1, nullptr, nullptr, nullptr, "page"));
    // Just the title is a criterion, yet all four texts are fetched, even from the element that is
    // rejected. Elements without a label are recorded by their position in the document, so HTML
    // is "#0" and BODY "#1".
    const Strings examined{"Collection.Item",      "Item.QueryElement",    "Element.GetTagName",
                           "Element.GetOuterHTML", "Element.GetInnerHTML", "Element.GetTitle"};
    EXPECT_EQ(world.RequestsOn("#0"), examined);
    Strings found = examined;
    found.push_back("Element.Click");
    EXPECT_EQ(world.RequestsOn("#1"), found);
    ExpectScratchEmpty();
    ExpectOnlyBrowserAlive();
}

TEST_F(ElementTest, ParentsComeBeforeTheElementThatHoldsTheText) {
    auto page = [] {
        return MakePage({Tag("HTML", {Tag("BODY", {Tag("DIV", {Tag("SPAN").Text("bob").Label("span")})
                                                       .Text("bob's characters: ")
                                                       .Label("div")})
                                          .Label("body")})
                             .Label("html")});
    };
    OpenOn(page());
    // As a prefix, "bob" fails on html and body, whose inner HTML begins with a tag, and fits the
    // div, whose content begins "bob's". The substring search below already succeeds on html,
    // because its inner HTML includes everything nested in it. Equality skips the div for its
    // longer content and reaches the span.
    EXPECT_TRUE(Apply(0, 1, 0, 0, 0, 1, 0, nullptr, nullptr, "bob", nullptr));
    EXPECT_EQ(Clicked(), (Strings{"Click div"}));
    OpenOn(page());
    EXPECT_TRUE(Apply(0, 0, 0, 0, 0, 1, 0, nullptr, nullptr, "bob", nullptr));
    EXPECT_EQ(Clicked(), (Strings{"Click html"}));
    OpenOn(page());
    EXPECT_TRUE(Apply(0, 1, 0, 0, 0, 1, 0, nullptr, nullptr, "", nullptr));
    EXPECT_EQ(Clicked(), (Strings{"Click html"}));
    OpenOn(page());
    EXPECT_TRUE(Apply(1, 0, 0, 0, 0, 1, 0, nullptr, nullptr, "BOB", nullptr));
    EXPECT_EQ(Clicked(), (Strings{"Click span"}));
}

TEST_F(ElementTest, EveryItemAnsweringAsAnHtmlElementIsExaminedWhateverItsTag) {
    std::shared_ptr<fakes::FakePage> page =
        MakePage({Tag("!").Label("comment"), Tag("svg:rect").Label("rect")});
    // The comment comes first and no criterion is on, so it would be clicked if it were not
    // skipped for failing to answer as an element.
    page->Element("comment").answersElement = false;
    OpenOn(page);
    EXPECT_TRUE(Apply(0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(Clicked(), (Strings{"Click rect"}));
}

TEST_F(ElementTest, ATextThatCannotBeReadIsComparedAsEmpty) {
    std::shared_ptr<fakes::FakePage> page =
        MakePage({Tag("P").Title("x").Label("p1"), Tag("P").Title("y").Label("p2")});
    page->Element("p2").Failing("Element.GetTitle");
    OpenOn(page);
    // The title "x" is not equal to the empty pattern; "y" would not be either, but it cannot be
    // read and so counts as empty.
    EXPECT_TRUE(Apply(1, 0, 0, 0, 0, 0, 1, nullptr, nullptr, nullptr, ""));
    EXPECT_EQ(Clicked(), (Strings{"Click p2"}));
}

TEST_F(ElementTest, ScratchStringsAreEmptiedWhateverTheOutcomeAndMayAlsoBeThePatterns) {
    OpenOn(MakePage({Tag("HTML", {Tag("BODY")})}));
    tagOut = "BODY";
    // The pattern points into a string that the call also writes to, so it has to be taken before
    // the scratch is first changed. Otherwise it would no longer say "BODY" by the time the second
    // element is compared.
    EXPECT_TRUE(Apply(1, 0, 1, 1, 0, 0, 0, tagOut.c_str(), nullptr, nullptr, nullptr));
    EXPECT_EQ(Clicked(), (Strings{"Click #1"}));
    ExpectScratchEmpty();

    titleOut = "nothing has this";
    EXPECT_FALSE(Apply(1, 0, 1, 0, 0, 0, 1, nullptr, nullptr, nullptr, titleOut.c_str()));
    ExpectScratchEmpty();

    // The browser is still there but has no page, so nothing can be examined. The call fails and
    // still empties the strings.
    world.LastWindow()->page = nullptr;
    innerOut = "left from before";
    EXPECT_FALSE(Apply(0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    ExpectScratchEmpty();
}

TEST_F(ElementTest, WithoutABrowserTheScratchStringsAreLeftAlone) {
    tagOut = "a";
    outerOut = "b";
    innerOut = "c";
    titleOut = "d";
    // No page was opened in this test, so the call gives up before it touches the strings.
    // Emptying any one of them would shorten "abcd".
    EXPECT_FALSE(Apply(0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(tagOut + outerOut + innerOut + titleOut, "abcd");
}

}  // namespace

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/chromium/element_markup.h"
#include "platform/chromium/json_reader.h"
#include "platform/chromium/summary_text.h"

namespace {

using namespace std::string_literals;

struct JsonCase {
    const char* text;
    bool ok;
    const char* expected;  // the value as the general parser prints it
};

TEST(ReadJson, ReadsWhatTheGeneralParserReadsAndReplacesUnpairedSurrogates) {
    const JsonCase cases[] = {
        // What JSON does not allow is refused, as the general parser refuses it.
        {"[01]", false, ""},
        {"[1.]", false, ""},
        {"[.5]", false, ""},
        {"[+1]", false, ""},
        {"[\"a\tb\"]", false, ""},
        // An escaped backslash before "ud800" is text, not an escape to replace.
        {R"(["\\ud800"])", true, R"(["\\ud800"])"},
        {R"(["\\\ud83d\ude00\udc00"])", true, "[\"\\\\\xF0\x9F\x98\x80\xEF\xBF\xBD\"]"},
        {R"({"big":18446744073709551615,"small":-9223372036854775808,"e":1e3})", true,
         R"({"big":18446744073709551615,"e":1000.0,"small":-9223372036854775808})"},
        {R"({"id":7,"result":{"value":"a\"b\\c\/d\n\t"},"list":[1,-2,3.5,true,false,null,[],{}]})", true,
         R"({"id":7,"list":[1,-2,3.5,true,false,null,[],{}],"result":{"value":"a\"b\\c/d\n\t"}})"},
        {R"(["\u00e9\u4e2d\ud83d\ude00"])", true, "[\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"]"},
        {R"(["\ud800x","\udc00"])", true, "[\"\xEF\xBF\xBDx\",\"\xEF\xBF\xBD\"]"},
        {" { \"a\" : [ 1 , 2 ] } ", true, R"({"a":[1,2]})"},
        {R"({"a":1)", false, ""},
        {R"(["unterminated)", false, ""},
        {R"({"a":1} x)", false, ""},
        {R"(["\q"])", false, ""},
        {"", false, ""},
    };
    for (const JsonCase& c : cases) {
        nlohmann::json value;
        EXPECT_EQ(chromium::ReadJson(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value.dump(), c.expected) << c.text;
        }
    }
    std::string deep(500, '[');
    nlohmann::json value;
    EXPECT_FALSE(chromium::ReadJson(deep + std::string(500, ']'), value));
}

TEST(SummaryText, LengthsCountUtf16UnitsAndAValueMayHoldAnyCharacter) {
    // An input (kind 3) with a non-ASCII title and a value beyond the basic plane, an unreadable element,
    // an element with no title, one with the same tag whose title holds the format's own marks.
    std::string text =
        "35:INPUT2:\xC3\xA9t4:text1:n3:\xF0\x9F\x98\x80!"
        "x"
        "13:DIV-"
        "1=4:1:-x";
    chromium::SummaryText summary(text);
    int kind = 0;
    std::vector<std::optional<std::string_view>> values;
    ASSERT_TRUE(summary.Next(kind, values));
    EXPECT_EQ(kind, 3);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(*values[0], "INPUT");
    EXPECT_EQ(*values[1], "\xC3\xA9t");
    EXPECT_EQ(*values[4], "\xF0\x9F\x98\x80!");
    ASSERT_TRUE(summary.Next(kind, values));
    EXPECT_EQ(kind, -1);
    EXPECT_TRUE(values.empty());
    ASSERT_TRUE(summary.Next(kind, values));
    EXPECT_EQ(*values[0], "DIV");
    EXPECT_FALSE(values[1]);
    ASSERT_TRUE(summary.Next(kind, values));
    EXPECT_EQ(*values[0], "DIV");
    EXPECT_EQ(*values[1], "1:-x");
    EXPECT_FALSE(summary.Next(kind, values));

    for (const char* bad : {"1", "15:DIV", "13DIV-", "z", "1=0:", "13:DIV1:\xF0\x9F\x98\x80"}) {
        chromium::SummaryText broken(bad);
        EXPECT_FALSE(broken.Next(kind, values)) << bad;
    }
    // An unreadable element has no tag for the next one to repeat.
    chromium::SummaryText afterUnreadable("13:DIV0:x1=0:");
    EXPECT_TRUE(afterUnreadable.Next(kind, values));
    EXPECT_TRUE(afterUnreadable.Next(kind, values));
    EXPECT_FALSE(afterUnreadable.Next(kind, values));
}

TEST(ElementMarkup, CutsEachElementsTextsFromTheMarkup) {
    // <p>é<b>😀</b><i>xy</i><i>zw</i></p> and an element no longer in the page; offsets in UTF-16 units.
    std::string markup = "<p>\xC3\xA9<b>\xF0\x9F\x98\x80</b><i>xy</i><i>zw</i></p>";
    chromium::ElementMarkup places;
    ASSERT_TRUE(places.Parse("5 0,3,28,4 4,3,2,4 9,3,2,4  .|" + markup, 5));
    EXPECT_EQ(places.Outer(0), markup);
    EXPECT_EQ(places.Inner(0), "\xC3\xA9<b>\xF0\x9F\x98\x80</b><i>xy</i><i>zw</i>");
    EXPECT_EQ(places.Outer(1), "<b>\xF0\x9F\x98\x80</b>");
    EXPECT_EQ(places.Inner(1), "\xF0\x9F\x98\x80");
    EXPECT_EQ(places.Outer(2), "<i>xy</i>");
    // An empty entry repeats the one before it, from the element before.
    EXPECT_EQ(places.Outer(3), "<i>zw</i>");
    EXPECT_EQ(places.Inner(3), "zw");
    EXPECT_FALSE(places.Known(4));
    EXPECT_FALSE(places.Known(5));

    ASSERT_TRUE(places.Parse("0|", 0));
    for (const char* bad : {"", "2 0,1,1,1|abc", "1 0,3,20,9|<p></p>", "1 0,1,1|<p></p>", "1 x|<p>",
                            "1  |<p>", "1 0,3,0,4 0,0,0,0|<p></p>"}) {
        EXPECT_FALSE(places.Parse(bad, bad[0] == '2' ? 2 : 1)) << bad;
    }
}

}  // namespace

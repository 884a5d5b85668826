#include "text/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only 'A' to 'Z' meet their lower-case letters: the neighbours of the letter ranges ('@', '[', '`', '{')
// stay apart, and so do the bytes of other letters, in UTF-8 or in Latin-1, whatever the locale.
TEST(AsciiCase, OnlyAsciiLettersCompareWithoutCase) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"Alice", "aLICE", true},
        {"AZ", "az", true},
        {"a", "", false},
        {"Alice", "Alicea", false},
        {"@", "`", false},
        {"[", "{", false},
        {"\xC3\x80", "\xC3\xA0", false},  // À and à in UTF-8
        {"\xC0", "\xE0", false},          // À and à in Latin-1
        {"Content-Type", "content-type", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::EqualsNoCase(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
        EXPECT_EQ(text::EqualsNoCase(c.b, c.a), c.equal) << '"' << c.b << "\" \"" << c.a << '"';
    }
}

TEST(AsciiCase, LowerCaseLeavesAllButAsciiCapitalsAsTheyAre) {
    EXPECT_EQ(text::LowerCase("HeLLo @[`{_09 \xC3\x80\xC0"), "hello @[`{_09 \xC3\x80\xC0");
}

}  // namespace

#include "browser/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WildcardCase {
    const char* pattern;
    const char* text;
    bool noCase;
    bool exact;
};

const WildcardCase kCases[] = {
    {"abc", "abc", true, true},
    {"abc", "abcdef", true, true},  // text may go on after the pattern is used up
    {"abc", "ab", false, false},
    {"", "anything", true, true},
    {"", "", true, true},
    {"a", "", false, false},
    {"*", "", true, true},
    {"?", "", false, false},
    {"*?", "", false, false},
    {"user", "username", true, true},
    {"user", "User", true, false},
    {"USER", "user", true, false},
    {"ab", "xab", false, false},  // anchored at the start
    {"*ab", "xxab", true, true},
    {"*b", "abc", true, true},
    {"a*c", "abcd", true, true},
    {"a*c", "abd", false, false},
    {"a?c", "abc", true, true},
    {"a?c", "ac", false, false},
    {"a*b*c", "aXbYcZ", true, true},
    {"a*", "a", true, true},
    {"a**", "a", true, true},
    {"*a", "bbb", false, false},
    {"?*", "x", true, true},
    {"ab*", "ab", true, true},
    // A retry after a partial match must start one byte further on, not after the partial match.
    {"*ab", "aab", true, true},
    {"*abc", "xab", false, false},
    {"*A*b", "xaYB", true, false},
    // Bytes outside ASCII are never folded.
    {"\xE4", "\xC4", false, false},
    {"\xE4", "\xE4", true, true},
    {"*\xE4", "x\xC4", false, false},
    // '*' and '?' in the text are ordinary bytes.
    {"a", "a*", true, true},
    {"b", "?b", false, false},
    {"?b", "?b", true, true},
};

TEST(Wildcard, BothMatchersFollowTheTable) {
    for (const WildcardCase& c : kCases) {
        SCOPED_TRACE(std::string("pattern '") + c.pattern + "' text '" + c.text + "'");
        EXPECT_EQ(browser::WildcardMatchNoCase(c.pattern, c.text), c.noCase);
        EXPECT_EQ(browser::WildcardMatch(c.pattern, c.text), c.exact);
    }
}

TEST(Wildcard, NullArgumentsCountAsEmpty) {
    EXPECT_TRUE(browser::WildcardMatch(nullptr, "text"));
    EXPECT_FALSE(browser::WildcardMatchNoCase("a", nullptr));
}

// A matcher that revisited every '*' would need time exponential in the number of stars here; remembering
// only the last one keeps the comparisons within pattern length times text length.
TEST(Wildcard, WorkIsBoundedByPatternTimesTextLength) {
    const std::string text(20000, 'a');
    const std::string pattern = "*a*a*a*a*a*a*a*a*aaaaab";
    long comparisons = 0;
    const bool matched = browser::WildcardMatchWith(pattern.c_str(), text.c_str(), [&](char p, char t) {
        ++comparisons;
        return p == t;
    });
    EXPECT_FALSE(matched);
    EXPECT_LE(comparisons, static_cast<long>(pattern.size() * text.size()));
    EXPECT_FALSE(browser::WildcardMatch(pattern.c_str(), text.c_str()));
    EXPECT_TRUE(browser::WildcardMatchNoCase(pattern.c_str(), (text + "B").c_str()));
}

}  // namespace

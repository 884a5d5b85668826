#include "browser/wildcard.h"

#include <gtest/gtest.h>

#include <string>

#include "wildcard_cases.h"

namespace {

using wildcard_cases::kCases;
using wildcard_cases::WildcardCase;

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

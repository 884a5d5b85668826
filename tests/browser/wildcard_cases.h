#pragma once

// How both wildcard matchers must answer, shared by their own test and by the test that holds the page's
// matcher to the same answers.
namespace wildcard_cases {

struct WildcardCase {
    const char* pattern;
    const char* text;
    bool noCase;
    bool exact;
};

inline const WildcardCase kCases[] = {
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

}  // namespace wildcard_cases

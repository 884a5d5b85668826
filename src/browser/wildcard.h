#pragma once

#include <cstring>

// Wildcard patterns: '*' matches any run of characters (the empty run too), '?' exactly one; there is no
// escape. A match is anchored at the start of the text and open at its end: the text matches when some
// prefix of it matches the whole pattern, so "user" accepts "username" and the empty pattern accepts
// everything. Pattern first, text second; a null argument counts as the empty string.
namespace browser {

bool WildcardMatch(const char* pattern, const char* text);
// ASCII letters compare without regard to case; bytes 0x80 to 0xFF are never folded, whatever the locale.
bool WildcardMatchNoCase(const char* pattern, const char* text);

// The matching walk shared by both matchers, parameterised by the equality of a pattern byte and a text
// byte. Only the last '*' met is remembered, so the work is bounded by the product of the two lengths;
// nothing is allocated or copied.
template <typename Equal>
bool WildcardMatchWith(const char* pattern, const char* text, Equal equal) {
    if (pattern == nullptr) {
        pattern = "";
    }
    if (text == nullptr) {
        text = "";
    }
    const size_t patternLength = std::strlen(pattern);
    const size_t textLength = std::strlen(text);
    size_t j = 0;
    size_t i = 0;
    size_t starNext = 0;
    size_t textRetry = 0;

    while (i < textLength && j < patternLength && pattern[j] != '*') {
        if (pattern[j] != '?' && !equal(pattern[j], text[i])) {
            return false;
        }
        ++i;
        ++j;
    }
    while (i < textLength && j < patternLength) {
        if (pattern[j] == '*') {
            ++j;
            if (j == patternLength) {
                return true;
            }
            starNext = j;
            textRetry = i + 1;
        } else if (pattern[j] == '?' || equal(pattern[j], text[i])) {
            ++i;
            ++j;
        } else {
            j = starNext;
            i = textRetry;
            ++textRetry;
        }
    }
    while (j < patternLength && pattern[j] == '*') {
        ++j;
    }
    // Text left over after the pattern is used up never counts against the match.
    return j == patternLength;
}

}  // namespace browser

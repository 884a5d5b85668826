#include "browser/wildcard.h"

namespace browser {

namespace {

// toupper in the C locale, without its locale dependence: only 'a' to 'z' fold.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool WildcardMatch(const char* pattern, const char* text) {
    return WildcardMatchWith(pattern, text, [](char p, char t) { return p == t; });
}

bool WildcardMatchNoCase(const char* pattern, const char* text) {
    return WildcardMatchWith(pattern, text, [](char p, char t) { return FoldAscii(p) == FoldAscii(t); });
}

}  // namespace browser

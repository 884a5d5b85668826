/*
 * Runs the shared wildcard walk with either exact or case-folded byte equality.
 */
#include "browser/wildcard.h"

#include "text/ascii_case.h"

namespace browser {

bool WildcardMatch(const char* pattern, const char* text) {
    return WildcardMatchWith(pattern, text, [](char p, char t) { return p == t; });
}

bool WildcardMatchNoCase(const char* pattern, const char* text) {
    // Folding both sides lets pattern "aB" match text "Ab".
    return WildcardMatchWith(pattern, text,
                             [](char p, char t) { return text::FoldCase(p) == text::FoldCase(t); });
}

}  // namespace browser

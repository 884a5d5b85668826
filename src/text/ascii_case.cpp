/*
 * Applies FoldCase byte by byte, either to rewrite a string or to compare two without copying
 * them.
 */
#include "text/ascii_case.h"

#include <algorithm>

namespace text {

void LowerCaseInPlace(std::string& text) {
    for (char& c : text) {
        c = FoldCase(c);
    }
}

std::string LowerCase(std::string text) {
    LowerCaseInPlace(text);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The size test must come first, since std::equal reads a.size() bytes from b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

}  // namespace text

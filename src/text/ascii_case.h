#pragma once

#include <string>
#include <string_view>

namespace text {

// The one case fold of the program's own comparisons: 'A' to 'Z' become 'a' to 'z' and every other
// byte stays, so a multi-byte character is never broken and the locale has no say.
constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void LowerCaseInPlace(std::string& text);
std::string LowerCase(std::string text);
// The same bytes but for the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace text

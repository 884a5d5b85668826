/*
 * Lower-cases the ASCII letters A to Z, in place or in a copy, leaving all other bytes unchanged.
 */
#include "browser/lower_case.h"

namespace browser {

void LowerCaseInPlace(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string LowerCase(std::string text) {
    LowerCaseInPlace(text);
    return text;
}

}  // namespace browser

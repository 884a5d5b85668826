#include "text/ascii_case.h"

namespace text {

void LowerCaseInPlace(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string LowerCase(std::string text) {
    LowerCaseInPlace(text);
    return text;
}

}  // namespace text

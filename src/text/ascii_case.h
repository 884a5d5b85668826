#pragma once

#include <string>

namespace text {

// Folds 'A' to 'Z' only, so a multi-byte character is never broken.
void LowerCaseInPlace(std::string& text);
std::string LowerCase(std::string text);

}  // namespace text

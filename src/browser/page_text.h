#pragma once

#include <string>

#include "text/windows_1252.h"

namespace browser {

// A string of the program as the page holds it: the page's texts are UTF-8, so a pattern compared with
// them and a value typed into the page are the text the string stands for (a byte of the old code page
// as its character), converted as the string goes to the browser.
inline std::string PageText(const char* bytes) { return text::Utf8Text(bytes != nullptr ? bytes : ""); }

}  // namespace browser

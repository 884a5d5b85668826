#pragma once

#include <string>

namespace login {

// Whether a page's title or heading says that a login failed: it holds a word such as "failed",
// "invalid", "incorrect", "wrong" or "denied", in any letter case.
bool SaysLoginFailed(const std::string& text);

}  // namespace login

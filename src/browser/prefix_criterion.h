#pragma once

#include <string>

#include "browser/wildcard.h"

namespace browser {

// A criterion of the input, link and option searches: switched off it passes; switched on its pattern
// must match a prefix of the text, ASCII case ignored. A null pattern is the empty one, which passes.
inline bool PrefixCriterionPasses(unsigned char on, const char* pattern, const std::string& text) {
    return on == 0 || WildcardMatchNoCase(pattern != nullptr ? pattern : "", text.c_str());
}

}  // namespace browser

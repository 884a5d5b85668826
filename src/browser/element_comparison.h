#pragma once

#include <string>

#include "browser/wildcard.h"

namespace browser {

// How one criterion of the element search compares its pattern with a text. Both are already
// lower-cased (ASCII letters only) when case is not kept.
struct ElementComparison {
    bool exact;
    bool wildcard;
    bool keepCase;

    bool Passes(const std::string& pattern, const std::string& text) const {
        if (exact) {
            return text == pattern;
        }
        if (wildcard) {
            // Wildcard comparison ignores ASCII case either way: on lower-cased strings the exact matcher
            // is enough.
            return keepCase ? WildcardMatchNoCase(pattern.c_str(), text.c_str())
                            : WildcardMatch(pattern.c_str(), text.c_str());
        }
        return text.find(pattern) != std::string::npos;
    }
};

}  // namespace browser

#pragma once

#include <string>

namespace browser {

// One text request; a request that fails gives the empty text, whatever it left in its argument.
template <typename Object>
std::string ReadText(Object& object, bool (Object::*read)(std::string&)) {
    std::string text;
    if (!(object.*read)(text)) {
        text.clear();
    }
    return text;
}

}  // namespace browser

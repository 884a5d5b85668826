#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The outer and inner HTML of every element of a walk, from one serialisation of the whole document and
// the place of each element in it. The page sends the document's markup once, with per element the
// distance from the previous element's start, the length of its start tag, of its content and of its end
// tag (in UTF-16 units, as the page counts); each element's texts are cut from it when asked for, so no
// element's HTML crosses the pipe again inside its parent's.
namespace chromium {

class ElementMarkup {
public:
    // The page script's answer for a list of length elements; false when it does not fit them.
    bool Parse(std::string reply, int32_t length);

    // False for an element the serialisation did not reach (removed from the page since the list was made).
    bool Known(int32_t index) const;
    std::string_view Outer(int32_t index) const;
    std::string_view Inner(int32_t index) const;

private:
    struct Place {
        uint32_t outerStart;
        uint32_t innerStart;
        uint32_t innerEnd;
        uint32_t outerEnd;
    };
    static constexpr uint32_t kUnknown = UINT32_MAX;

    std::string m_markup;
    std::vector<Place> m_places;  // byte offsets into m_markup
};

}  // namespace chromium

#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The summary batch as the page script writes it: per element a kind (a hex digit of its kind bits, or
// 'x' when the element could not be read) and then, per value, '-' for none or its length in UTF-16 units,
// ':' and the text; the first value, the tag name, is '=' when it is the one of the element before. Lengths
// rather than separators, so a value may hold any character and none needs escaping on the way.
namespace chromium {

// One counted value ('-' or its length, ':' and the text) of text at at, which moves past it; false where
// the text is malformed.
bool ReadCountedValue(std::string_view text, std::size_t& at, std::optional<std::string_view>& value);

class SummaryText {
public:
    explicit SummaryText(std::string_view text) : m_text(text) {}

    // The next element's kind (-1: unreadable) and its values, as many as its kind has; false at the end
    // of the text or where it is malformed.
    bool Next(int& kind, std::vector<std::optional<std::string_view>>& values);

    // How many values follow the kind.
    static std::size_t ValueCount(int kind);

private:
    bool Value(std::optional<std::string_view>& value);

    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_haveTag = false;  // whether an element before this one had a tag value to repeat
    std::optional<std::string_view> m_lastTag;
};

}  // namespace chromium

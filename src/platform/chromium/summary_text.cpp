/*
 * Reads a batch of element summaries in one forward pass, with m_at as the cursor that Next and
 * Value share. Next takes the kind, sizes the list from it and has Value read each entry. The
 * values are views into the batch text, which must outlive them. After a false the cursor may
 * stand inside an element, so reading ends there.
 */
#include "platform/chromium/summary_text.h"

#include "platform/chromium/element_list.h"

namespace chromium {

std::size_t SummaryText::ValueCount(int kind) {
    // Must come before the bit tests: -1 has all its bits set and would pass for an input.
    if (kind < 0) {
        return 0;
    }
    // Tag name and title, then the fields of the most specific kind.
    if (kind & kInputElement) {
        return 5;
    }
    if (kind & kAnchorElement) {
        return 5;
    }
    if (kind & kOptionElement) {
        return 4;
    }
    return 2;
}

bool SummaryText::Value(std::optional<std::string_view>& value) {
    if (m_at >= m_text.size()) {
        return false;
    }
    if (m_text[m_at] == '-') {
        ++m_at;
        value.reset();
        return true;
    }
    std::size_t units = 0;
    std::size_t digits = 0;
    // Ten digits at most keep the sum within a 64-bit size; an eleventh is then found where ':'
    // must be, and the value is refused.
    while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9' && digits < 10) {
        units = units * 10 + static_cast<std::size_t>(m_text[m_at] - '0');
        ++m_at;
        ++digits;
    }
    if (digits == 0 || m_at >= m_text.size() || m_text[m_at] != ':') {
        return false;
    }
    ++m_at;
    // UTF-16 units to UTF-8 bytes: one unit per character, two beyond the basic plane.
    std::size_t begin = m_at;
    // For a length of 3, "a" takes one unit and one byte, an emoji two units and four bytes, so
    // the view is 5 bytes long. A length that ends inside such a pair is refused.
    while (units > 0) {
        if (m_at >= m_text.size()) {
            return false;
        }
        auto lead = static_cast<unsigned char>(m_text[m_at]);
        std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::size_t weight = size == 4 ? 2 : 1;
        if (weight > units || m_at + size > m_text.size()) {
            return false;
        }
        m_at += size;
        units -= weight;
    }
    value = m_text.substr(begin, m_at - begin);
    return true;
}

bool SummaryText::Next(int& kind, std::vector<std::optional<std::string_view>>& values) {
    if (m_at >= m_text.size()) {
        return false;
    }
    char c = m_text[m_at++];
    if (c == 'x') {
        kind = -1;
    } else if (c >= '0' && c <= '9') {
        kind = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        kind = c - 'a' + 10;
    } else {
        return false;
    }
    values.resize(ValueCount(kind));
    // An unreadable element also breaks the chain of tags: '=' straight after it is malformed.
    if (kind < 0) {
        m_haveTag = false;
        return true;
    }
    if (m_at < m_text.size() && m_text[m_at] == '=') {
        if (!m_haveTag) {
            return false;
        }
        ++m_at;
        values[0] = m_lastTag;
    } else if (!Value(values[0])) {
        return false;
    }
    m_haveTag = true;
    m_lastTag = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (!Value(values[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace chromium

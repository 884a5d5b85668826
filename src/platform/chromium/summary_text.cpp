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

bool ReadCountedValue(std::string_view text, std::size_t& at, std::optional<std::string_view>& value) {
    if (at >= text.size()) {
        return false;
    }
    if (text[at] == '-') {
        ++at;
        value.reset();
        return true;
    }
    std::size_t units = 0;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 10) {
        units = units * 10 + static_cast<std::size_t>(text[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || at >= text.size() || text[at] != ':') {
        return false;
    }
    ++at;
    // UTF-16 units to UTF-8 bytes: one unit per character, two beyond the basic plane.
    std::size_t begin = at;
    while (units > 0) {
        if (at >= text.size()) {
            return false;
        }
        auto lead = static_cast<unsigned char>(text[at]);
        std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::size_t weight = size == 4 ? 2 : 1;
        if (weight > units || at + size > text.size()) {
            return false;
        }
        at += size;
        units -= weight;
    }
    value = text.substr(begin, at - begin);
    return true;
}

bool SummaryText::Value(std::optional<std::string_view>& value) {
    return ReadCountedValue(m_text, m_at, value);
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

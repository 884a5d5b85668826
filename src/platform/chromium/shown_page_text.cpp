#include "platform/chromium/shown_page_text.h"

#include <optional>
#include <string>

#include "platform/chromium/summary_text.h"

namespace chromium {

namespace {

bool Read(std::string_view text, std::size_t& at, std::string& out) {
    std::optional<std::string_view> value;
    if (!ReadCountedValue(text, at, value)) {
        return false;
    }
    out = value ? std::string(*value) : std::string();
    return true;
}

}  // namespace

bool ReadShownPage(std::string_view text, platform::ShownPage& shown) {
    std::size_t at = 0;
    while (at < text.size()) {
        const char record = text[at++];
        if (record == 't') {
            if (!Read(text, at, shown.text)) {
                return false;
            }
        } else if (record == 'm') {
            platform::ShownPage::Marked marked;
            if (!Read(text, at, marked.role) || !Read(text, at, marked.live) ||
                !Read(text, at, marked.classes) || !Read(text, at, marked.id) ||
                !Read(text, at, marked.text)) {
                return false;
            }
            shown.marked.push_back(std::move(marked));
        } else if (record == 'f') {
            platform::ShownPage::Field field;
            if (!Read(text, at, field.type) || !Read(text, at, field.name) || at >= text.size() ||
                (text[at] != '0' && text[at] != '1')) {
                return false;
            }
            field.empty = text[at++] == '1';
            shown.fields.push_back(std::move(field));
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace chromium

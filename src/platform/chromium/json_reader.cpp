#include "platform/chromium/json_reader.h"

#include <simdjson.h>

#include <optional>
#include <string>

namespace chromium {

namespace {

// Deeper than any reply of the browser's; a deeper text is refused rather than followed.
constexpr std::size_t kMaxDepth = 256;

// The code unit a "\uXXXX" escape at the text's start gives, if it is one.
std::optional<unsigned> Escape(std::string_view text) {
    if (text.size() < 6 || text[0] != '\\' || text[1] != 'u') {
        return std::nullopt;
    }
    unsigned unit = 0;
    for (char digit : text.substr(2, 4)) {
        unit <<= 4;
        if (digit >= '0' && digit <= '9') {
            unit |= static_cast<unsigned>(digit - '0');
        } else if (digit >= 'a' && digit <= 'f') {
            unit |= static_cast<unsigned>(digit - 'a' + 10);
        } else if (digit >= 'A' && digit <= 'F') {
            unit |= static_cast<unsigned>(digit - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return unit;
}

// The text with every unpaired surrogate escape replaced by "\ufffd" (as long, so nothing moves); none
// when there is nothing to replace, which is nearly always.
std::optional<std::string> WithoutUnpairedSurrogates(std::string_view text) {
    std::optional<std::string> fixed;
    for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
        std::optional<unsigned> unit = Escape(text.substr(at));
        if (!unit) {
            at += 2;  // any other escape, "\\" included, is two characters long
            continue;
        }
        bool high = *unit >= 0xD800 && *unit <= 0xDBFF;
        bool low = *unit >= 0xDC00 && *unit <= 0xDFFF;
        if (high) {
            std::optional<unsigned> next = Escape(text.substr(at + 6));
            if (next && *next >= 0xDC00 && *next <= 0xDFFF) {
                at += 12;
                continue;
            }
        }
        if (high || low) {
            if (!fixed) {
                fixed.emplace(text);
            }
            fixed->replace(at, 6, "\\ufffd");
        }
        at += 6;
    }
    return fixed;
}

nlohmann::json Convert(simdjson::dom::element element) {
    switch (element.type()) {
        case simdjson::dom::element_type::ARRAY: {
            nlohmann::json array = nlohmann::json::array();
            for (simdjson::dom::element item : simdjson::dom::array(element)) {
                array.push_back(Convert(item));
            }
            return array;
        }
        case simdjson::dom::element_type::OBJECT: {
            nlohmann::json object = nlohmann::json::object();
            for (simdjson::dom::key_value_pair field : simdjson::dom::object(element)) {
                object[std::string(field.key)] = Convert(field.value);
            }
            return object;
        }
        case simdjson::dom::element_type::INT64:
            return int64_t(element);
        case simdjson::dom::element_type::UINT64:
            return uint64_t(element);
        case simdjson::dom::element_type::DOUBLE:
            return double(element);
        case simdjson::dom::element_type::STRING:
            return std::string(std::string_view(element));
        case simdjson::dom::element_type::BOOL:
            return bool(element);
        case simdjson::dom::element_type::NULL_VALUE:
            return nullptr;
    }
    return nullptr;
}

simdjson::dom::parser& Parser() {
    thread_local simdjson::dom::parser parser = [] {
        simdjson::dom::parser made;
        // Without the room, parse allocates it; the depth stays as set here either way.
        if (made.allocate(1 << 16, kMaxDepth) != simdjson::SUCCESS) {
            return simdjson::dom::parser();
        }
        return made;
    }();
    return parser;
}

}  // namespace

bool ReadJson(std::string_view text, nlohmann::json& value) {
    std::optional<std::string> fixed = WithoutUnpairedSurrogates(text);
    if (fixed) {
        text = *fixed;
    }
    simdjson::dom::element root;
    if (Parser().parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
        return false;
    }
    value = Convert(root);
    return true;
}

}  // namespace chromium

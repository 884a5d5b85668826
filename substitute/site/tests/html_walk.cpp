/*
 * Turns the text of a page into a flat list of elements in one scan from left to right, then
 * searches that list with wildcard prefixes. An element joins the list at its start tag, and a
 * stack of open elements lets the matching end tag fill in its content later. The two searches
 * return pointers into the vector they are given, so the caller must keep that vector alive and
 * unchanged while it uses a result.
 */
#include "html_walk.h"

#include <cctype>
#include <set>

namespace {

// These have no end tag, so they are not put on the stack and their innerHtml stays empty.
const std::set<std::string> kVoidTags = {"area",  "base", "br",   "col",    "embed", "hr", "img",
                                         "input", "link", "meta", "source", "track", "wbr"};
// Their content is taken whole as text, so a '<' inside a script does not begin an element.
const std::set<std::string> kTextTags = {"script", "style", "title", "textarea"};

std::string Lower(std::string text) {
    for (char& c : text) {
        // The inner cast matters for UTF-8 text: a negative char passed to tolower is undefined
        // behaviour.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

struct Open {
    // An index and not a pointer, because adding to the element vector can move its contents.
    size_t index;
    size_t contentStart;
};

}  // namespace

std::vector<HtmlElement> WalkHtml(const std::string& page) {
    std::vector<HtmlElement> elements;
    std::vector<Open> open;
    size_t pos = 0;
    while ((pos = page.find('<', pos)) != std::string::npos) {
        if (page.compare(pos, 4, "<!--") == 0) {
            pos = page.find("-->", pos);
            if (pos == std::string::npos) {
                break;
            }
            pos += 3;
            continue;
        }
        if (page.compare(pos, 2, "<!") == 0) {
            pos = page.find('>', pos) + 1;
            continue;
        }
        const size_t tagEnd = page.find('>', pos);
        if (tagEnd == std::string::npos) {
            break;
        }
        if (page[pos + 1] == '/') {
            const std::string tag = Lower(page.substr(pos + 2, tagEnd - pos - 2));
            // The innermost open element with this tag is closed. With html, body and p open,
            // "</body>" fills body and drops p as well, whose innerHtml stays empty. An end tag
            // that matches nothing is ignored.
            for (size_t i = open.size(); i-- > 0;) {
                if (elements[open[i].index].tag == tag) {
                    elements[open[i].index].innerHtml =
                        page.substr(open[i].contentStart, pos - open[i].contentStart);
                    open.resize(i);
                    break;
                }
            }
            pos = tagEnd + 1;
            continue;
        }

        HtmlElement element;
        size_t at = pos + 1;
        while (at < tagEnd && !std::isspace(static_cast<unsigned char>(page[at])) && page[at] != '/') {
            ++at;
        }
        element.tag = Lower(page.substr(pos + 1, at - pos - 1));
        while (at < tagEnd) {
            while (at < tagEnd && (std::isspace(static_cast<unsigned char>(page[at])) || page[at] == '/')) {
                ++at;
            }
            const size_t nameStart = at;
            while (at < tagEnd && page[at] != '=' && !std::isspace(static_cast<unsigned char>(page[at]))) {
                ++at;
            }
            const std::string name = Lower(page.substr(nameStart, at - nameStart));
            std::string value;
            // An attribute without a value is still recorded, with an empty string.
            if (at < tagEnd && page[at] == '=' && page[at + 1] == '"') {
                const size_t close = page.find('"', at + 2);
                value = page.substr(at + 2, close - at - 2);
                at = close + 1;
            }
            if (!name.empty()) {
                element.attributes[name] = value;
            }
        }
        // Added before its content is read, which is what puts parents ahead of their children.
        elements.push_back(element);
        pos = tagEnd + 1;
        if (kVoidTags.count(element.tag)) {
            continue;
        }
        if (kTextTags.count(element.tag)) {
            const size_t close = page.find("</" + element.tag, pos);
            elements.back().innerHtml = page.substr(pos, close - pos);
            pos = page.find('>', close) + 1;
            continue;
        }
        open.push_back({elements.size() - 1, pos});
    }
    return elements;
}

bool PrefixWildcardMatchNoCase(const std::string& pattern, const std::string& text) {
    // This test comes first, so a pattern that is used up matches whatever text is left: "Bob"
    // matches "Bobby", but "Bobby" does not match "Bob".
    if (pattern.empty()) {
        return true;
    }
    if (pattern[0] == '*') {
        // The skip may reach the text's full length, so "*" matches an empty text too.
        for (size_t skip = 0; skip <= text.size(); ++skip) {
            if (PrefixWildcardMatchNoCase(pattern.substr(1), text.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    if (text.empty()) {
        return false;
    }
    const bool same = pattern[0] == '?' || std::toupper(static_cast<unsigned char>(pattern[0])) ==
                                               std::toupper(static_cast<unsigned char>(text[0]));
    return same && PrefixWildcardMatchNoCase(pattern.substr(1), text.substr(1));
}

const HtmlElement* FirstByInnerHtml(const std::vector<HtmlElement>& elements, const std::string& pattern) {
    for (const HtmlElement& element : elements) {
        // Document order decides between several matches: "Bob" takes a "Bobby" that stands
        // earlier in the page.
        if (PrefixWildcardMatchNoCase(Lower(pattern), Lower(element.innerHtml))) {
            return &element;
        }
    }
    return nullptr;
}

const HtmlElement* FirstInput(const std::vector<HtmlElement>& elements, const std::string& attribute,
                              const std::string& pattern) {
    for (const HtmlElement& element : elements) {
        if (element.tag != "input") {
            continue;
        }
        // An input without a type attribute is a text input.
        const std::string value =
            attribute == "type" && !element.attributes.count("type") ? "text" : element.Attribute(attribute);
        // A missing attribute reads as an empty string, which "*" matches, so that pattern finds
        // an input even if it has no name.
        if (PrefixWildcardMatchNoCase(pattern, value)) {
            return &element;
        }
    }
    return nullptr;
}

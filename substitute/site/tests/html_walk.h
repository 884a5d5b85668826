#pragma once

#include <map>
#include <string>
#include <vector>

// A small reader of the site's own pages: the elements in document order, parents first, as the browser's
// element list gives them, each with its attributes and the source text of its content. Enough for pages
// written as the site writes them (explicit html, head, body and tbody, quoted attributes).
struct HtmlElement {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::string innerHtml;

    std::string Attribute(const std::string& name) const {
        const auto found = attributes.find(name);
        return found == attributes.end() ? std::string() : found->second;
    }
};

std::vector<HtmlElement> WalkHtml(const std::string& page);

// What the login's element search does: a prefix match with '*' and '?', ASCII case ignored.
bool PrefixWildcardMatchNoCase(const std::string& pattern, const std::string& text);

// The first element whose inner HTML the pattern matches, or null.
const HtmlElement* FirstByInnerHtml(const std::vector<HtmlElement>& elements, const std::string& pattern);
// The first input whose attribute ("name" or "type") the pattern matches, or null.
const HtmlElement* FirstInput(const std::vector<HtmlElement>& elements, const std::string& attribute,
                              const std::string& pattern);

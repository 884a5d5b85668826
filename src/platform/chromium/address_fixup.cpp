#include "platform/chromium/address_fixup.h"

#include <cctype>

namespace chromium {

namespace {

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// "scheme:" followed by something that cannot be a port. "localhost:8642" has digits after the colon and
// so names a host and port; "about:blank", "data:text/html,..." and "http://..." have a scheme.
bool HasScheme(const std::string& text) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    if (text.compare(colon, 3, "://") == 0) {
        return true;
    }
    std::size_t after = colon + 1;
    std::size_t digits = after;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        ++digits;
    }
    bool portFollows = digits > after && (digits == text.size() || text[digits] == '/' ||
                                          text[digits] == '?' || text[digits] == '#');
    return !portFollows;
}

}  // namespace

std::string FixUpAddress(const std::string& typed) {
    std::string text = Trimmed(typed);
    if (text.empty()) {
        return "about:blank";
    }
    if (HasScheme(text)) {
        return text;
    }
    if (text[0] == '/') {
        return "file://" + text;
    }
    std::string address = "http://" + text;
    // A bare authority gets the root path, as the address bar shows it.
    if (text.find_first_of("/?#") == std::string::npos) {
        address += '/';
    }
    return address;
}

}  // namespace chromium

/*
 * Turns a navigation's extra headers and body into the parameters that continue a paused request.
 * InterceptionFor runs before the navigation is sent and decides whether there is anything to add;
 * ContinueWith later merges its result with the headers the browser was about to send. The body is
 * encoded once, in the first step, so the second merely copies it.
 */
#include "platform/chromium/navigation_request.h"

#include "text/ascii_case.h"

namespace chromium {

namespace {

// Text of nothing but blanks gives an empty string, as both searches then return npos.
std::string Trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

bool Gives(const Headers& headers, const std::string& name) {
    for (const auto& header : headers) {
        if (text::EqualsNoCase(header.first, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

Headers ParseHeaders(const std::string& text) {
    Headers headers;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t colon = line.find(':');
        if (colon != std::string::npos && colon > 0) {
            headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        begin = end + 1;
    }
    return headers;
}

std::optional<Interception> InterceptionFor(const platform::NavigateArguments& arguments) {
    // The body is tested for being there, not for its size: an empty one still makes the request a
    // POST.
    if (!arguments.postData && arguments.headers.empty()) {
        return std::nullopt;
    }
    Interception interception;
    interception.headers = ParseHeaders(arguments.headers);
    if (arguments.postData) {
        interception.method = "POST";
        interception.postData = Base64(*arguments.postData);
        if (!Gives(interception.headers, "Content-Type")) {
            interception.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        }
    }
    return interception;
}

nlohmann::json ContinueWith(const Interception& interception, const std::string& requestId,
                            const nlohmann::json& sentHeaders) {
    // Ours go in first, so a browser header of the same name is left out: our "user-agent" keeps
    // out its "User-Agent". Repeated names among our own headers all stay.
    Headers merged = interception.headers;
    if (sentHeaders.is_object()) {
        for (const auto& [name, value] : sentHeaders.items()) {
            if (!Gives(merged, name) && value.is_string()) {
                merged.emplace_back(name, value.get<std::string>());
            }
        }
    }
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : merged) {
        headers.push_back({{"name", name}, {"value", value}});
    }
    nlohmann::json params = {{"requestId", requestId}, {"headers", headers}};
    // An interception with headers alone has no method, and the browser then keeps its own method
    // and body.
    if (!interception.method.empty()) {
        params["method"] = interception.method;
        params["postData"] = interception.postData;
    }
    return params;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Missing bytes stay zero bits and their digits become '='. The single byte 77 gives the
        // digits 19 and 16, then padding: "TQ==".
        uint32_t chunk = bytes[i] << 16;
        if (i + 1 < bytes.size()) {
            chunk |= bytes[i + 1] << 8;
        }
        if (i + 2 < bytes.size()) {
            chunk |= bytes[i + 2];
        }
        text.push_back(digits[(chunk >> 18) & 63]);
        text.push_back(digits[(chunk >> 12) & 63]);
        text.push_back(i + 1 < bytes.size() ? digits[(chunk >> 6) & 63] : '=');
        text.push_back(i + 2 < bytes.size() ? digits[chunk & 63] : '=');
    }
    return text;
}

}  // namespace chromium

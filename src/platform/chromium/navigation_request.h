#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/browser.h"

// What a navigation with a form's body or extra headers sends. The browser's navigate request carries
// neither, so the document request is paused on its way out and continued with them.
namespace chromium {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Interception {
    std::string method;    // empty: the browser's own
    std::string postData;  // base64
    Headers headers;
};

// "Name: value" lines ended by CR LF, as a browser's extra request headers are given.
Headers ParseHeaders(const std::string& text);

// What the arguments ask to send; none when they ask for an ordinary navigation. A body without a
// Content-Type header is sent as a form's.
std::optional<Interception> InterceptionFor(const platform::NavigateArguments& arguments);

// The parameters that continue the paused document request: our headers, then those of the browser's own
// that we did not give (names compared regardless of case), and our method and body.
nlohmann::json ContinueWith(const Interception& interception, const std::string& requestId,
                            const nlohmann::json& sentHeaders);

std::string Base64(const std::vector<uint8_t>& bytes);

}  // namespace chromium

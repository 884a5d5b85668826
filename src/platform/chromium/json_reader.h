#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

// Reads the JSON the browser sends: simdjson parses it, several times faster than the general parser on
// big replies (page texts), and the values are handed on as nlohmann::json. An unpaired surrogate escape,
// which a page's text may hold and strict JSON refuses, becomes U+FFFD instead of failing the whole
// message.
namespace chromium {

bool ReadJson(std::string_view text, nlohmann::json& value);

}  // namespace chromium

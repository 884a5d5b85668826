#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

// Reads the JSON the browser sends. Long strings (page texts) are copied in runs rather than a character at
// a time, several times faster than the general parser on big replies. An unpaired surrogate escape
// becomes U+FFFD instead of failing the whole message.
namespace chromium {

bool ReadJson(std::string_view text, nlohmann::json& value);

}  // namespace chromium

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace framework {

// The integer an edit box holds: optional spaces or tabs, an optional sign, at least one digit,
// optional spaces or tabs, nothing else. A number outside 32 bits is no integer either.
std::optional<int32_t> ParseDialogInteger(std::string_view text);

}  // namespace framework

#pragma once

#include <cstdint>

// The framework's standard command and system command identifiers.
namespace framework {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr uint32_t SC_MOVE = 0xF010;
constexpr uint32_t SC_CLOSE = 0xF060;

}  // namespace framework

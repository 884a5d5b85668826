#pragma once

// The express button's captions; two spaces after "Express" in each.
namespace app {

constexpr const char* kExpressLogin = "Express  Login";
constexpr const char* kExpressUnavailable = "Express  Unavailable";
constexpr const char* kExpressDeactivated = "Express  Deactivated";

}  // namespace app

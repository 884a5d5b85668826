#pragma once

// The express button's captions; two spaces after "Express" in each.
namespace app {

constexpr const char* kExpressLogin = "Express  Login";
constexpr const char* kExpressUnavailable = "Express  Unavailable";
constexpr const char* kExpressDeactivated = "Express  Deactivated";

// The caption for a character: what a press of the express button would say of it.
constexpr const char* ExpressCaption(bool expressMode, bool templateExists) {
    if (!expressMode) return kExpressDeactivated;
    return templateExists ? kExpressLogin : kExpressUnavailable;
}

}  // namespace app

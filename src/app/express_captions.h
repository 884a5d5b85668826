#pragma once

#include <string>

#include "store/store.h"

// The express button's captions (two spaces after "Express" in each) and its tooltip.
namespace app {

constexpr const char* kExpressLogin = "Express  Login";
constexpr const char* kExpressUnavailable = "Express  Unavailable";
constexpr const char* kExpressDeactivated = "Express  Deactivated";

// The caption a character choice gives: whether the character has a template. Whether express mode is
// on is told by a press of the button, and by the tooltip.
constexpr const char* ExpressCaption(bool templateExists) {
    return templateExists ? kExpressLogin : kExpressUnavailable;
}

// The caption a press gives when it does not start the game.
constexpr const char* ExpressRefusalCaption(bool expressMode) {
    return expressMode ? kExpressUnavailable : kExpressDeactivated;
}

// What a press would do for the character and why: the template it would use, or what stands in the way
// and what to do about it. prefsTemplate is how the character's template reads now.
std::string ExpressToolTip(bool expressMode, const std::string& character,
                           const store::ReadResult& prefsTemplate);

// Why express login cannot start the character, in the tooltip's words; empty when it can.
std::string ExpressObstacle(bool expressMode, const std::string& character,
                            const store::ReadResult& prefsTemplate);

}  // namespace app

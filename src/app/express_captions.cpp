/*
 * Words the express button's tooltip and the reason express login cannot start. Both public
 * functions take the sentence about the character from TemplateSays; ExpressObstacle gives only
 * the first obstacle, with express mode before the character, while ExpressToolTip tells both.
 */
#include "app/express_captions.h"

namespace app {
namespace {

constexpr const char* kExpressModeOff = "Express mode is off: tick Enable Express Mode in SETTINGS";

// What a press does with the character's template.
std::string WhatItStarts(const std::string& character) {
    return "the game for " + character + " at once, from the prefs template " +
           store::TemplateName(character) + " with the password typed";
}

// What the character's template allows, or why it does not.
std::string TemplateSays(const std::string& character, const store::ReadResult& prefsTemplate) {
    // Comes before the template's state, so that a missing choice is told as such and not as a
    // missing template.
    if (character.empty()) {
        return "No character is chosen: choose one in Character";
    }
    const std::string file = store::TemplateName(character);
    if (prefsTemplate.Found()) {
        return "Starts " + WhatItStarts(character);
    }
    if (prefsTemplate.Unreadable()) {
        return "The prefs template " + file + " cannot be read (" + prefsTemplate.reason +
               "): check that it is a file you may read";
    }
    return "No prefs template for " + character +
           " yet: log in once with LOGIN ! and \"Close IE on Launch\" on";
}

}  // namespace

std::string ExpressToolTip(bool expressMode, const std::string& character,
                           const store::ReadResult& prefsTemplate) {
    const std::string says = TemplateSays(character, prefsTemplate);
    if (expressMode) {
        return says;
    }
    // With a usable template the sentence in says begins with "Starts", which does not hold while
    // express mode is off, so this case is worded anew as what would follow.
    const bool ready = prefsTemplate.Found() && !character.empty();
    return std::string(kExpressModeOff) + ".\n" +
           (ready ? "Then it starts " + WhatItStarts(character) : says);
}

std::string ExpressObstacle(bool expressMode, const std::string& character,
                            const store::ReadResult& prefsTemplate) {
    if (!expressMode) {
        return kExpressModeOff;
    }
    if (prefsTemplate.Found() && !character.empty()) {
        return {};
    }
    return TemplateSays(character, prefsTemplate);
}

}  // namespace app

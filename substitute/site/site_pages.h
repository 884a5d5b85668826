#pragma once

#include <string>

#include "accounts.h"

namespace site {

// The pages of the account site. The login picks a character by clicking the first element, in document
// order and parents first, whose inner HTML begins with the character's name; so every element of these
// pages that holds text begins with markup (an empty crest), and only a character's own link begins with
// its name.
//
// Each page begins its body with a block of padding empty elements (none for 0), so that every search
// of the login passes that many elements before it reaches anything it looks for.
// The login form; with a refusal, that text in a paragraph marked as an error above it.
std::string LoginPage(const std::string& submitName, int padding, const std::string& refusal = {});
std::string MaintenancePage(int padding);
std::string CharacterPage(const Account& account, int padding);
std::string StartPage(const std::string& character, int padding);
std::string StartingPage(const std::string& character, int padding);
// A page with no input at all, so a login that lands on it finds nothing to fill in or press.
std::string MessagePage(const std::string& heading, const std::string& message, int padding);

}  // namespace site

#pragma once

#include <string>

#include "accounts.h"

namespace site {

// The pages of the account site. The login picks a character by clicking the first element, in document
// order and parents first, whose inner HTML begins with the character's name; so every element of these
// pages that holds text begins with markup (an empty crest), and only a character's own link begins with
// its name.
std::string LoginPage(const std::string& submitName);
std::string MaintenancePage();
std::string CharacterPage(const Account& account);
std::string StartPage(const std::string& character);
std::string StartingPage(const std::string& character);
// A page with no input at all, so a login that lands on it finds nothing to fill in or press.
std::string MessagePage(const std::string& heading, const std::string& message);

}  // namespace site

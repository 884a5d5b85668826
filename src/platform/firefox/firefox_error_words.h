#pragma once

#include <string>

// Firefox's error page names its cause in its own address ("about:neterror?e=connectionFailure&u=...");
// the causes a player meets most, in plain words said of the site, as for Chromium's.
namespace firefox {

// Empty for a cause it does not know.
std::string FirefoxErrorInWords(const std::string& error);

}  // namespace firefox

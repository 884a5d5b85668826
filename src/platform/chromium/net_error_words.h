#pragma once

#include <string>

namespace chromium {

// A network error of the browser ("net::ERR_NAME_NOT_RESOLVED", or without its "net::") said of the site
// in plain words for a player ("its name could not be looked up, ..."); empty for one it does not know.
std::string NetErrorInWords(const std::string& error);

}  // namespace chromium

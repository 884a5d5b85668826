#pragma once

#include <string>

namespace chromium {

// What the address bar makes of typed text: a target without a scheme ("host", "host:port/path",
// "127.0.0.1:8642") is taken as an http address; one with a real scheme is kept as it is.
std::string FixUpAddress(const std::string& typed);

}  // namespace chromium

#pragma once

#include <string>
#include <vector>

// The command line we start the browser with: the DevTools pipe, the profile, and the switches that keep
// it quiet on a closed network (no first-run pages, no background traffic, no offers to save passwords).
namespace chromium {

std::vector<std::string> BrowserArguments(const std::string& executable, const std::string& profile,
                                          bool headless, const std::vector<std::string>& extra);

}  // namespace chromium

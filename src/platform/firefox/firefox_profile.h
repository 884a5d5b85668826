#pragma once

#include <string>
#include <vector>

// What a Firefox we start is given: its settings in the fresh profile (user.js) and its command line.
namespace firefox {

// Writes the settings that keep it quiet on a closed network (no first-run pages, no updates, no
// background traffic), keep typed passwords and form values out of the profile, and keep pages from
// writing to its standard output, where its WebDriver BiDi port is announced. False when they could not
// be written whole.
bool WriteFirefoxSettings(const std::string& profile);

// A new instance on that profile, with its WebDriver BiDi server on a port of its own choice.
std::vector<std::string> FirefoxArguments(const std::string& executable, const std::string& profile,
                                          bool headless, const std::vector<std::string>& extra);

}  // namespace firefox

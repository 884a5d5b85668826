#pragma once

#include <string>

#include "platform/browser_choice/browser_discovery.h"

// Which Chromium-family browser to start: the one CHROME_PATH names, or the first of the usual names found
// on PATH.
namespace chromium {

// The browser to start: chromePath when it names an executable file, else the first of the usual names
// found in the folders of path. Both come in as arguments so that the search can be tried on any values.
std::string FindBrowserExecutable(const char* chromePath, const char* path);

using platform::IsExecutableFile;

}  // namespace chromium

/*
 * Takes the explicit path only if it is an executable file, else searches path; empty when nothing
 * fits.
 */
#include "platform/chromium/browser_discovery.h"

namespace chromium {

std::string FindBrowserExecutable(const char* chromePath, const char* path) {
    if (chromePath != nullptr && IsExecutableFile(chromePath)) {
        return chromePath;
    }
    return platform::FindOnPath(platform::BrowserNames(platform::BrowserFamily::Chromium), path);
}

}  // namespace chromium

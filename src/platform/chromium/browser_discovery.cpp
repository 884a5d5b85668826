#include "platform/chromium/browser_discovery.h"

#include <sys/stat.h>
#include <unistd.h>

namespace chromium {

namespace {

const char* const kBrowserNames[] = {"chromium",      "chromium-browser",      "google-chrome-stable",
                                     "google-chrome", "microsoft-edge-stable", "brave-browser"};

}  // namespace

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string FindBrowserExecutable(const char* chromePath, const char* path) {
    if (chromePath != nullptr && IsExecutableFile(chromePath)) {
        return chromePath;
    }
    std::string folders = path != nullptr ? path : "";
    for (const char* name : kBrowserNames) {
        std::size_t begin = 0;
        while (begin <= folders.size()) {
            std::size_t end = folders.find(':', begin);
            if (end == std::string::npos) {
                end = folders.size();
            }
            std::string folder = folders.substr(begin, end - begin);
            if (!folder.empty() && IsExecutableFile(folder + "/" + name)) {
                return folder + "/" + name;
            }
            begin = end + 1;
        }
    }
    return {};
}

}  // namespace chromium

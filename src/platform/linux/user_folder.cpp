/*
 * Names the per-user data folder from the environment, creates it and makes it the current
 * directory. EnterUserFolder chains the steps, and the first that fails ends the chain with a
 * reason. The current directory belongs to the whole process, so relative paths in every thread
 * start from the new folder afterwards.
 */
#include "platform/linux/user_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// An empty HOME counts as unset and falls through to the password database.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

std::string UserFolderPath(const char* xdgDataHome, const std::string& home, const std::string& name) {
    if (xdgDataHome && xdgDataHome[0] == '/') {
        return std::string(xdgDataHome) + "/" + name;
    }
    if (home.empty() || home[0] != '/') {
        return {};
    }
    return home + "/.local/share/" + name;
}

std::string UserFolderPath(const std::string& name) {
    return UserFolderPath(std::getenv("XDG_DATA_HOME"), HomeFolder(), name);
}

std::string MakeFolders(const std::string& path) {
    // Makes parents before children: "/a/b" gives "/a", then "/a/b", where npos makes substr take
    // the whole path. Searching from 1 skips the root slash.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string upTo = path.substr(0, end);
        // A prefix ending in a slash, as "/a/" in "/a//b", names a folder already handled.
        if (!upTo.empty() && upTo.back() != '/' && mkdir(upTo.c_str(), 0700) != 0) {
            if (errno != EEXIST) {
                return upTo + ": " + std::strerror(errno);
            }
            // stat follows links, so a link to a folder passes.
            struct stat info;
            if (stat(upTo.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
                return upTo + " is a file, not a folder";
            }
        }
        if (end == std::string::npos) {
            break;
        }
    }
    return {};
}

UserFolderResult EnterUserFolder(const std::string& name) {
    UserFolderResult result;
    result.path = UserFolderPath(name);
    if (result.path.empty()) {
        result.reason = "the home folder is not known (HOME is not set to a full path)";
        return result;
    }
    result.reason = MakeFolders(result.path);
    if (!result.Ok()) {
        return result;
    }
    if (chdir(result.path.c_str()) != 0) {
        result.reason = std::strerror(errno);
    }
    return result;
}

}  // namespace platform

#include "platform/linux/wine_drive_map.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/linux/user_folder.h"
#include "text/ascii_case.h"

namespace platform {
namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A drive's folder is often a link (dosdevices/d:), so it counts only when what it names is there.
bool ExistsFollowed(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool HasDrive(const std::string& path) {
    return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/') &&
           ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

// The entry of folder that matches name: the exact spelling when it exists, else the first of the
// case-insensitive matches in sorted order (so the choice does not depend on the directory's order).
bool FindEntry(const std::string& folder, const std::string& name, std::string& found) {
    if (Exists(folder + "/" + name)) {
        found = name;
        return true;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return false;
    }
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(dir)) {
        std::string candidate = entry->d_name;
        if (text::EqualsNoCase(candidate, name)) {
            matches.push_back(candidate);
        }
    }
    closedir(dir);
    if (matches.empty()) {
        return false;
    }
    found = *std::min_element(matches.begin(), matches.end());
    return true;
}

std::vector<std::string> SplitComponents(const std::string& rest) {
    std::vector<std::string> components;
    std::string current;
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) {
                components.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        components.push_back(current);
    }
    return components;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return ".";
}

bool IsFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether prefix holds windowsFolder with one of files in it; a folder that is not a prefix costs one
// failed lookup below its drive_c.
bool Holds(const std::string& prefix, const std::string& windowsFolder,
           const std::vector<std::string>& files) {
    const std::string folder = WineDriveMap(prefix).Resolve(windowsFolder);
    for (const std::string& file : files) {
        std::string found;
        if (FindEntry(folder, file, found) && IsFile(folder + "/" + found)) {
            return true;
        }
    }
    return false;
}

// The entries of folder, sorted, without "." and "..".
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) {
        return path;
    }
    std::string result = real;
    free(real);
    return result;
}

// The folders whose entries are the game managers' prefixes. Bottles keeps its own below
// XDG_DATA_HOME; its Flatpak has a data folder of its own.
std::vector<std::string> ManagerFolders(const std::string& home) {
    return {
        home + "/Games",
        UserFolderPath(std::getenv("XDG_DATA_HOME"), home, "bottles") + "/bottles",
        home + "/.var/app/com.usebottles.bottles/data/bottles/bottles",
        home + "/.PlayOnLinux/wineprefix",
    };
}

}  // namespace

WineDriveMap::WineDriveMap() : m_prefix(PrefixFromEnvironment()), m_namedPrefix(m_prefix) {
    const char* prefix = std::getenv("WINEPREFIX");
    m_prefixFromEnvironment = prefix && *prefix;
    // Without a home folder of its own there is nowhere the game managers keep prefixes.
    const std::string home = HomeFolder();
    if (!m_prefixFromEnvironment && home[0] == '/') {
        m_managerFolders = ManagerFolders(home);
    }
}

WineDriveMap::WineDriveMap(std::string prefix, bool fromEnvironment)
    : m_prefix(std::move(prefix)), m_namedPrefix(m_prefix), m_prefixFromEnvironment(fromEnvironment) {}

PrefixSearch WineDriveMap::ChoosePrefixHolding(const std::string& windowsFolder,
                                               const std::vector<std::string>& files) {
    PrefixSearch search;
    m_prefix = m_namedPrefix;
    if (m_managerFolders.empty() || Holds(m_namedPrefix, windowsFolder, files)) {
        return search;
    }
    search.searched = true;
    // A prefix reached twice, through a link, is still one.
    std::set<std::string> seen;
    for (const std::string& folder : m_managerFolders) {
        for (const std::string& name : Entries(folder)) {
            const std::string candidate = folder + "/" + name;
            if (Holds(candidate, windowsFolder, files) && seen.insert(RealPath(candidate)).second) {
                search.holding.push_back(candidate);
            }
        }
    }
    if (search.holding.size() == 1) {
        m_prefix = search.holding.front();
    }
    return search;
}

std::string WineDriveMap::PrefixFromEnvironment() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) {
        return prefix;
    }
    return HomeFolder() + "/.wine";
}

std::string WineDriveMap::DriveRoot(const std::string& windowsPath) const {
    const char letter = text::FoldCase(windowsPath[0]);
    return letter == 'c' ? m_prefix + "/drive_c" : m_prefix + "/dosdevices/" + letter + ":";
}

std::string WineDriveMap::Resolve(const std::string& windowsPath) const {
    if (!HasDrive(windowsPath)) {
        return windowsPath;
    }
    const std::string root = DriveRoot(windowsPath);

    // Components are resolved one by one below the drive root; ".." never climbs above it.
    std::vector<std::string> resolved;
    for (const std::string& component : SplitComponents(windowsPath.substr(3))) {
        if (component == ".") {
            continue;
        }
        if (component == "..") {
            if (!resolved.empty()) {
                resolved.pop_back();
            }
            continue;
        }
        std::string folder = root;
        for (const std::string& part : resolved) {
            folder += "/" + part;
        }
        std::string found;
        // A component that is not there is kept as written, so a file about to be created gets that name.
        resolved.push_back(FindEntry(folder, component, found) ? found : component);
    }
    std::string path = root;
    for (const std::string& part : resolved) {
        path += "/" + part;
    }
    return path;
}

MissingPart WineDriveMap::Explain(const std::string& windowsPath) const {
    MissingPart part;
    part.prefix = m_prefix;
    part.prefixFromEnvironment = m_prefixFromEnvironment;
    if (!HasDrive(windowsPath)) {
        return part;
    }
    const std::string root = DriveRoot(windowsPath);
    if (!ExistsFollowed(m_prefix)) {
        part.where = MissingPart::Where::Prefix;
        part.missing = m_prefix;
        return part;
    }
    if (!ExistsFollowed(root)) {
        part.where = MissingPart::Where::Drive;
        part.missing = root;
        return part;
    }
    // The resolved path below the drive, checked one component at a time.
    const std::string path = Resolve(windowsPath);
    for (size_t end = path.find('/', root.size() + 1);; end = path.find('/', end + 1)) {
        const std::string upTo = path.substr(0, end);
        if (upTo.size() > root.size() && !Exists(upTo)) {
            part.where = MissingPart::Where::Below;
            part.missing = upTo;
            return part;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    return part;
}

}  // namespace platform

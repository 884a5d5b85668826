#include "platform/linux/xdg_desktop_shortcuts.h"

#include <unistd.h>

#include <climits>
#include <string_view>

#include "platform/linux/program_search.h"
#include "platform/linux/user_folder.h"

namespace platform {
namespace {

// The command a package installs on every player's PATH.
constexpr const char* kPackageProgram = "orvelin";
// What the kernel adds to the link of a program whose file is gone.
constexpr std::string_view kDeleted = " (deleted)";

// A full path without its "." parts and doubled slashes, as a player would write it; ".." stays, since
// a link before it decides where it leads.
std::string Tidy(const std::string& path) {
    std::string tidy;
    size_t begin = 0;
    while (begin < path.size()) {
        size_t slash = path.find('/', begin);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string part = path.substr(begin, slash - begin);
        if (!part.empty() && part != ".") {
            tidy += "/" + part;
        }
        begin = slash + 1;
    }
    return tidy.empty() ? "/" : tidy;
}

// The path when it is a program one may run now; else empty.
std::string Runnable(const std::string& path) { return path.empty() ? path : FindCommand("/", path); }

std::string RunningFile() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    std::string file(path, static_cast<size_t>(length));
    // A file of that name may have taken its place, as an upgrade puts the new program there.
    if (file.size() > kDeleted.size() &&
        file.compare(file.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
        file.resize(file.size() - kDeleted.size());
    }
    return file;
}

}  // namespace

void XdgDesktopShortcuts::SetStartedAs(const std::string& argv0) {
    const std::string found = FindCommand(CurrentFolder(), argv0);
    m_startedAs = !found.empty() && found[0] == '/' ? Tidy(found) : std::string();
}

std::string XdgDesktopShortcuts::ProgramPath() const {
    for (const std::string& candidate : {m_startedAs, RunningFile()}) {
        if (std::string program = Runnable(candidate); !program.empty()) {
            return program;
        }
    }
    const std::string onPath = FindCommand(CurrentFolder(), kPackageProgram);
    return !onPath.empty() && onPath[0] == '/' ? Tidy(onPath) : std::string();
}

ShortcutResult XdgDesktopShortcuts::Folder() {
    ShortcutResult result;
    result.path = UserFolderPath("applications");
    if (result.path.empty()) {
        result.reason = "the home folder is not known (HOME is not set to a full path)";
        return result;
    }
    result.reason = MakeFolders(result.path);
    return result;
}

}  // namespace platform

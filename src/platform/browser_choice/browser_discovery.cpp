/*
 * Picks the browser program to run. ChooseBrowserHere gathers the session's values and, when no
 * explicit path settles the matter, has OutputOf ask the desktop tool for an entry id, which
 * DataFolders and DesktopEntryProgram turn into a program path. ChooseBrowser then decides from
 * those values alone. A step that finds nothing gives an empty string or nullopt, and the next
 * source is tried.
 */
#include "platform/browser_choice/browser_discovery.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace platform {

namespace {

// How long the desktop's own tool may take to name the default browser; it is a small shell script.
constexpr std::chrono::milliseconds kDefaultBrowserLimit{3000};

// Empty parts are kept, so callers have to skip them: "a::b" gives "a", "" and "b", and an empty
// text gives one empty part. The bound is <= so that a trailing separator still yields its last
// part: for "a:" begin reaches 2, the size, and "" is added.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(separator, begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

std::string FileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first word of an Exec line: the program, unquoted as the desktop entry format quotes it.
std::string ProgramOfExec(const std::string& exec) {
    std::size_t at = exec.find_first_not_of(" \t");
    if (at == std::string::npos) {
        return {};
    }
    std::string program;
    if (exec[at] == '"') {
        for (++at; at < exec.size() && exec[at] != '"'; ++at) {
            // A backslash makes the next character literal, so an escaped quote does not end the
            // program name.
            if (exec[at] == '\\' && at + 1 < exec.size()) {
                ++at;
            }
            program.push_back(exec[at]);
        }
        return program;
    }
    // Arguments and field codes after the first blank are dropped: "/usr/bin/firefox %u" gives
    // "/usr/bin/firefox".
    std::size_t end = exec.find_first_of(" \t", at);
    return exec.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The Exec line of the entry's main group; empty when it has none.
std::string ExecOfEntry(const std::string& file) {
    std::ifstream entry(file);
    std::string line;
    bool inMain = false;
    while (std::getline(entry, line)) {
        if (!line.empty() && line[0] == '[') {
            // The header of any other group turns this off again, so the Exec line of a desktop
            // action is not taken for the main one.
            inMain = line == "[Desktop Entry]";
        } else if (inMain && line.rfind("Exec=", 0) == 0) {
            return line.substr(5);
        }
    }
    return {};
}

// What the program writes on its standard output, its arguments passed as they are (no shell), or empty
// when it cannot be run, fails or takes longer than the limit (it is then ended).
std::string OutputOf(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; only the copy made as its stdout
    // survives the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // These pointers refer into arguments, which must hold at least the program name, as argv[0]
    // is what gets looked up and run.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string output;
    if (failed == 0) {
        // One deadline covers the whole output; a limit per read would let a tool that trickles
        // bytes run on.
        auto deadline = std::chrono::steady_clock::now() + limit;
        char buffer[4096];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd watched{fds[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
                ::kill(pid, SIGKILL);
                output.clear();
                break;
            }
            ssize_t got = ::read(fds[0], buffer, sizeof buffer);
            // Zero means that no write end is open any more, which can only be seen because the
            // parent closed its own before the loop.
            if (got <= 0) {
                break;
            }
            output.append(buffer, static_cast<std::size_t>(got));
            // Output beyond 65536 bytes counts as a failure and is dropped whole, not cut short.
            if (output.size() > 65536) {
                ::kill(pid, SIGKILL);
                output.clear();
                break;
            }
        }
        int status = 0;
        // Reached after a kill as well as after a normal end, so the child is reaped either way; a
        // wait interrupted by a signal is repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Text from a tool that failed or was killed is not used, even if it looks complete.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            output.clear();
        }
    }
    ::close(fds[0]);
    return output;
}

}  // namespace

bool IsExecutableFile(const std::string& path) {
    // stat follows symbolic links, so a link to a program counts. The regular-file test is needed
    // because X_OK also succeeds on folders that may be entered.
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::vector<std::string>& names, const char* path) {
    const std::vector<std::string> folders = Split(path != nullptr ? path : "", ':');
    // Names are the outer loop, so their order outweighs that of the folders: with "/a:/b",
    // chromium in /b wins over google-chrome in /a. Empty folders are skipped, which also makes a
    // null path find nothing.
    for (const std::string& name : names) {
        for (const std::string& folder : folders) {
            if (!folder.empty() && IsExecutableFile(folder + "/" + name)) {
                return folder + "/" + name;
            }
        }
    }
    return {};
}

// The lists serve both the PATH search and FamilyOf, so a name added here also becomes acceptable
// as the desktop's default. They are static, so the returned reference stays valid.
const std::vector<std::string>& BrowserNames(BrowserFamily family) {
    static const std::vector<std::string> kChromium = {
        "chromium",      "chromium-browser",      "google-chrome-stable",
        "google-chrome", "microsoft-edge-stable", "brave-browser"};
    static const std::vector<std::string> kFirefox = {"firefox-esr", "firefox"};
    return family == BrowserFamily::Firefox ? kFirefox : kChromium;
}

std::optional<BrowserFamily> FamilyOf(const std::string& executable) {
    // The whole file name has to match: "/opt/x/firefox" is Firefox, while "firefox-nightly"
    // belongs to no family.
    const std::string name = FileName(executable);
    for (BrowserFamily family : {BrowserFamily::Chromium, BrowserFamily::Firefox}) {
        for (const std::string& known : BrowserNames(family)) {
            if (name == known) {
                return family;
            }
        }
    }
    return std::nullopt;
}

std::optional<BrowserChoice> ChooseBrowser(const BrowserSearch& search) {
    // An explicit path is taken whatever its file name, and one that is not an executable file is
    // passed over without an error. When both are usable, chromePath wins.
    if (search.chromePath != nullptr && IsExecutableFile(search.chromePath)) {
        return BrowserChoice{BrowserFamily::Chromium, search.chromePath};
    }
    if (search.firefoxPath != nullptr && IsExecutableFile(search.firefoxPath)) {
        return BrowserChoice{BrowserFamily::Firefox, search.firefoxPath};
    }
    // A default browser of neither family is ignored here, and the search goes on along PATH.
    if (std::optional<BrowserFamily> family = FamilyOf(search.defaultBrowser);
        family && IsExecutableFile(search.defaultBrowser)) {
        return BrowserChoice{*family, search.defaultBrowser};
    }
    for (BrowserFamily family : {BrowserFamily::Chromium, BrowserFamily::Firefox}) {
        if (std::string found = FindOnPath(BrowserNames(family), search.path); !found.empty()) {
            return BrowserChoice{family, found};
        }
    }
    return std::nullopt;
}

// The suffix ".desktop" has 8 characters, so an id needs at least 9; the length test also keeps
// the size() - 8 below from wrapping round.
std::string DesktopEntryProgram(const std::string& desktopId, const std::vector<std::string>& dataFolders,
                                const char* path) {
    // An id is a file name: no folder of its own, nothing that climbs out of the applications folder.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos || desktopId.size() <= 8 ||
        desktopId.compare(desktopId.size() - 8, 8, ".desktop") != 0) {
        return {};
    }
    for (const std::string& folder : dataFolders) {
        const std::string file = folder + "/applications/" + desktopId;
        if (::access(file.c_str(), R_OK) != 0) {
            continue;
        }
        // The first entry of that id hides those of later folders.
        const std::string program = ProgramOfExec(ExecOfEntry(file));
        // An entry without a usable Exec line ends the search instead of moving on to the next
        // folder.
        if (program.empty()) {
            return {};
        }
        if (program[0] == '/') {
            return IsExecutableFile(program) ? program : std::string();
        }
        // A relative path with a slash is neither absolute nor a bare name, and FindOnPath would
        // join it to each folder, so it is refused.
        if (program.find('/') != std::string::npos) {
            return {};
        }
        return FindOnPath({program}, path);
    }
    return {};
}

std::vector<std::string> DataFolders(const char* dataHome, const char* home, const char* dataDirs) {
    std::vector<std::string> folders;
    // A relative dataHome counts as unset, and home is used in its place.
    if (dataHome != nullptr && dataHome[0] == '/') {
        folders.push_back(dataHome);
    } else if (home != nullptr && home[0] == '/') {
        folders.push_back(std::string(home) + "/.local/share");
    }
    std::string dirs = dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    // Empty and relative parts are dropped: "/a::b:/c" adds /a and /c.
    for (const std::string& folder : Split(dirs, ':')) {
        if (!folder.empty() && folder[0] == '/') {
            folders.push_back(folder);
        }
    }
    return folders;
}

std::optional<BrowserChoice> ChooseBrowserHere() {
    BrowserSearch search;
    // The getenv pointers are stored as they are, so the environment must not change until
    // ChooseBrowser has returned.
    search.chromePath = std::getenv("CHROME_PATH");
    search.firefoxPath = std::getenv("FIREFOX_PATH");
    search.path = std::getenv("PATH");
    // The desktop tool can take up to the limit, so it is run only when neither explicit path will
    // decide the choice.
    const bool named = (search.chromePath != nullptr && IsExecutableFile(search.chromePath)) ||
                       (search.firefoxPath != nullptr && IsExecutableFile(search.firefoxPath));
    if (!named) {
        std::string id = OutputOf({"xdg-settings", "get", "default-web-browser"}, kDefaultBrowserLimit);
        // A trailing newline would fail the suffix test in DesktopEntryProgram. An empty id is
        // refused there, which leaves defaultBrowser empty.
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) {
            id.pop_back();
        }
        search.defaultBrowser = DesktopEntryProgram(
            id, DataFolders(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("XDG_DATA_DIRS")),
            search.path);
    }
    return ChooseBrowser(search);
}

}  // namespace platform

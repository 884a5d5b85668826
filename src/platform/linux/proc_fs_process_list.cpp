#include "platform/linux/proc_fs_process_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <iterator>

namespace platform {
namespace {

bool IsProcessId(const char* name) {
    if (!*name) {
        return false;
    }
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
    }
    return true;
}

// A process reaped between the open and the read makes the read fail, which the stream reports by
// throwing whatever its exception mask says; such a file reads as empty, as one of a process gone.
std::string ReadWhole(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

std::string ReadLink(const std::string& path) {
    char buffer[4096];
    ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
    if (length <= 0) {
        return {};
    }
    std::string target(buffer, static_cast<size_t>(length));
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.size() > kDeleted.size() && target.ends_with(kDeleted)) {
        target.resize(target.size() - kDeleted.size());
    }
    return target;
}

// Both separators count: a Wine process shows its Windows path in its command line.
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// comm holds at most 15 bytes of the name, so a name of that length may go on. Anything else that
// is not the name (an interpreter, a process title set over argv) does not count.
bool CarriesName(const std::string& path, const std::string& comm) {
    constexpr size_t kCommLength = 15;
    if (path.empty() || comm.empty()) {
        return false;
    }
    const std::string base = BaseName(path);
    return comm.size() >= kCommLength ? base.starts_with(comm) : base == comm;
}

// The file name only: a folder that happens to be called like the game is not the game.
std::string ProcessName(const std::string& folder) {
    std::string comm = ReadWhole(folder + "/comm");
    if (!comm.empty() && comm.back() == '\n') {
        comm.pop_back();
    }

    std::string exe = ReadLink(folder + "/exe");
    if (CarriesName(exe, comm)) {
        return BaseName(exe);
    }

    // argv[0] for a Wine process; for a script started through its #! line, argv[1] is the script.
    std::string cmdline = ReadWhole(folder + "/cmdline");
    size_t start = 0;
    for (int index = 0; index < 2 && start < cmdline.size(); ++index) {
        size_t end = cmdline.find('\0', start);
        if (end == std::string::npos) {
            end = cmdline.size();
        }
        std::string argument = cmdline.substr(start, end - start);
        if (CarriesName(argument, comm)) {
            return BaseName(argument);
        }
        start = end + 1;
    }
    // A kernel thread's comm may hold a slash ("kworker/0:1"); it is a name, not a path.
    return comm;
}

// The value after "Key:" on its line of /proc/PID/status; empty when there is none.
std::string StatusField(const std::string& status, const std::string& key) {
    const std::string label = key + ":";
    for (size_t start = 0; start < status.size();) {
        size_t end = status.find('\n', start);
        if (end == std::string::npos) {
            end = status.size();
        }
        if (status.compare(start, label.size(), label) == 0) {
            size_t value = status.find_first_not_of(" \t", start + label.size());
            return value < end ? status.substr(value, end - value) : std::string();
        }
        start = end + 1;
    }
    return {};
}

// Field 22 of /proc/PID/stat, the clock tick since boot at which the process started. The short name in
// field 2 stands in parentheses and may hold blanks and parentheses itself, so the fields are counted
// from the last ')'. False when the file is gone or has no such field.
bool StartTime(const std::string& folder, uint64_t& startTime) {
    const std::string stat = ReadWhole(folder + "/stat");
    size_t position = stat.rfind(')');
    if (position == std::string::npos) {
        return false;
    }
    constexpr int kFieldsAfterName = 20;  // fields 3 to 22
    std::string field;
    for (int index = 0; index < kFieldsAfterName; ++index) {
        size_t begin = stat.find_first_not_of(' ', position + 1);
        if (begin == std::string::npos) {
            return false;
        }
        position = std::min(stat.find(' ', begin), stat.size());
        field = stat.substr(begin, position - begin);
    }
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    startTime = std::strtoull(field.c_str(), nullptr, 10);
    return true;
}

// The value of one variable in /proc/PID/environ; false when the process has none or it cannot be read.
bool EnvironmentValue(const std::string& folder, const std::string& name, std::string& value) {
    const std::string environment = ReadWhole(folder + "/environ");
    const std::string prefix = name + "=";
    for (size_t start = 0; start < environment.size();) {
        size_t end = std::min(environment.find('\0', start), environment.size());
        if (environment.compare(start, prefix.size(), prefix) == 0 && end - start >= prefix.size()) {
            value = environment.substr(start + prefix.size(), end - start - prefix.size());
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Wine's loader, whichever of its builds: wine, wine64, wine-preloader, wine64-preloader.
bool IsWineLoader(const std::string& executable) { return BaseName(executable).starts_with("wine"); }

// The prefix a Wine process runs in, as Wine itself chooses it: WINEPREFIX, else ~/.wine of the
// process's own HOME. Empty when its environment cannot be read or names no absolute folder.
std::string WinePrefixOf(const std::string& folder) {
    std::string prefix;
    if (!EnvironmentValue(folder, "WINEPREFIX", prefix) || prefix.empty()) {
        std::string home;
        if (!EnvironmentValue(folder, "HOME", home) || home.empty()) {
            return {};
        }
        prefix = home + "/.wine";
    }
    return prefix.starts_with("/") ? prefix : std::string();
}

// One folder however it is spelt: through links, with "..", in another letter case on a file system
// that ignores it.
bool SameFolder(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    return !first.empty() && !second.empty() && stat(first.c_str(), &a) == 0 &&
           stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The real user id is whom the process runs for; the effective one changes with a set-user-id program
// or privileges dropped for a while, and says nothing of who started it. A process that has ended
// (unreadable, or a zombie not yet reaped) runs nothing.
bool IsPlayersLiveProcess(const std::string& folder, uid_t player) {
    const std::string status = ReadWhole(folder + "/status");
    const std::string state = StatusField(status, "State");
    if (state.empty() || state[0] == 'Z' || state[0] == 'X') {
        return false;
    }
    const std::string uids = StatusField(status, "Uid");
    if (uids.empty() || uids[0] < '0' || uids[0] > '9') {
        return false;
    }
    char* end = nullptr;
    const unsigned long realUid = std::strtoul(uids.c_str(), &end, 10);
    return (*end == '\t' || *end == ' ' || *end == '\0') && realUid == player;
}

}  // namespace

ProcFsProcessList::ProcFsProcessList() : m_player(getuid()) {}

bool ProcFsProcessList::Snapshot(std::vector<RunningProcess>& processes) {
    DIR* dir = opendir(m_procRoot.c_str());
    if (!dir) {
        return false;
    }
    std::vector<RunningProcess> found;
    while (const dirent* entry = readdir(dir)) {
        if (!IsProcessId(entry->d_name)) {
            continue;
        }
        const std::string folder = m_procRoot + "/" + entry->d_name;
        if (!IsPlayersLiveProcess(folder, m_player)) {
            continue;
        }
        RunningProcess process;
        process.id = std::strtoll(entry->d_name, nullptr, 10);
        process.executableName = ProcessName(folder);
        // A process that ended while we looked has nothing left to read.
        if (!process.executableName.empty() && StartTime(folder, process.startTime)) {
            found.push_back(std::move(process));
        }
    }
    closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const RunningProcess& a, const RunningProcess& b) { return a.id < b.id; });
    processes = std::move(found);
    return true;
}

ProcessInstall ProcFsProcessList::InstallOf(const RunningProcess& process, const std::string& winePrefix,
                                            const std::string& folder) {
    const std::string processFolder = m_procRoot + "/" + std::to_string(process.id);
    uint64_t startTime = 0;
    // Its id may be another's by now, which is not the process asked about.
    if (!StartTime(processFolder, startTime) || startTime != process.startTime) {
        return ProcessInstall::Other;
    }
    const std::string executable = ReadLink(processFolder + "/exe");
    if (executable.empty()) {
        return ProcessInstall::Unknown;
    }
    if (IsWineLoader(executable)) {
        const std::string prefix = WinePrefixOf(processFolder);
        if (prefix.empty()) {
            return ProcessInstall::Unknown;
        }
        return SameFolder(prefix, winePrefix) ? ProcessInstall::Same : ProcessInstall::Other;
    }
    const size_t slash = executable.rfind('/');
    const std::string executableFolder = slash == 0 ? "/" : executable.substr(0, slash);
    return SameFolder(executableFolder, folder) ? ProcessInstall::Same : ProcessInstall::Other;
}

}  // namespace platform

#include "platform/linux/proc_fs_process_list.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

bool IsProcessId(const char* name) {
    if (!*name) return false;
    for (const char* c = name; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadLink(const std::string& path) {
    char buffer[4096];
    ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
    if (length <= 0) return {};
    std::string target(buffer, static_cast<size_t>(length));
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.size() > kDeleted.size() && target.ends_with(kDeleted))
        target.resize(target.size() - kDeleted.size());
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
    if (path.empty() || comm.empty()) return false;
    const std::string base = BaseName(path);
    return comm.size() >= kCommLength ? base.starts_with(comm) : base == comm;
}

std::string ProcessName(const std::string& folder) {
    std::string comm = ReadWhole(folder + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();

    std::string exe = ReadLink(folder + "/exe");
    if (CarriesName(exe, comm)) return exe;

    // argv[0] for a Wine process; for a script started through its #! line, argv[1] is the script.
    std::string cmdline = ReadWhole(folder + "/cmdline");
    size_t start = 0;
    for (int index = 0; index < 2 && start < cmdline.size(); ++index) {
        size_t end = cmdline.find('\0', start);
        if (end == std::string::npos) end = cmdline.size();
        std::string argument = cmdline.substr(start, end - start);
        if (CarriesName(argument, comm)) return argument;
        start = end + 1;
    }
    return comm;
}

}  // namespace

bool ProcFsProcessList::Snapshot(std::vector<std::string>& executableNames) {
    DIR* dir = opendir(m_procRoot.c_str());
    if (!dir) return false;
    std::vector<std::pair<long, std::string>> processes;
    while (const dirent* entry = readdir(dir)) {
        if (!IsProcessId(entry->d_name)) continue;
        std::string name = ProcessName(m_procRoot + "/" + entry->d_name);
        // A process that ended while we looked has nothing left to read.
        if (!name.empty()) processes.emplace_back(std::strtol(entry->d_name, nullptr, 10), std::move(name));
    }
    closedir(dir);
    std::sort(processes.begin(), processes.end());
    executableNames.clear();
    for (auto& process : processes) executableNames.push_back(std::move(process.second));
    return true;
}

}  // namespace platform

/*
 * Takes the parent, group, CPU time and start time of a process from one read of its /proc stat
 * record. ForEachProcess puts each numeric name in /proc through ReadProcessStat, so a process
 * that ends between the listing and the read is left out.
 */
#include "platform/chromium/process_stat.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace chromium {

bool ReadProcessStat(pid_t pid, ProcessStat& stat) {
    if (pid <= 0) {
        return false;
    }
    int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // One byte is kept for the NUL that sscanf needs; the wanted fields stand early, so a longer
    // record may be cut.
    char text[1024];
    ssize_t got = 0;
    do {
        got = ::read(fd, text, sizeof text - 1);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0) {
        return false;
    }
    text[got] = '\0';
    // The command name in parentheses may hold spaces and parentheses; the fields after the last ')'
    // are plain: state, parent, group, ... user time (14th field), system time, ... start time (22nd).
    const char* close = nullptr;
    // The last ')' counts: a command named "a) b" is recorded as "(a) b)", and stopping at the
    // first would shift every field.
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ')') {
            close = c;
        }
    }
    if (close == nullptr) {
        return false;
    }
    int parent = 0;
    int group = 0;
    unsigned long long user = 0;
    unsigned long long system = 0;
    unsigned long long start = 0;
    // Skipped fields (%*s) are not counted, so a full match gives 6.
    if (std::sscanf(close + 1,
                    " %c %d %d %*s %*s %*s %*s %*s %*s %*s %*s %llu %llu %*s %*s %*s %*s %*s %*s %llu",
                    &stat.state, &parent, &group, &user, &system, &start) != 6) {
        return false;
    }
    stat.parent = parent;
    stat.group = group;
    stat.cpuTicks = user + system;
    stat.startTime = start;
    return true;
}

void ForEachProcess(const std::function<void(pid_t pid, const ProcessStat& stat)>& visit) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return;
    }
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        ProcessStat stat;
        // "self" parses as 0 and fails the first test.
        if (pid > 0 && *end == '\0' && ReadProcessStat(static_cast<pid_t>(pid), stat)) {
            visit(static_cast<pid_t>(pid), stat);
        }
    }
    ::closedir(proc);
}

}  // namespace chromium

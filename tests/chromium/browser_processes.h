#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// What the tests see of a browser's processes, from /proc.
namespace chromium_test {

// A process that has ended; a zombie counts, as reaping it is its parent's business, once its other
// threads have ended too: until then its descriptors are open and its locks held.
inline bool Ended(pid_t pid) {
    std::string folder = "/proc/" + std::to_string(pid);
    std::ifstream stat(folder + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z') {
        return false;
    }
    int threads = 0;
    if (DIR* tasks = opendir((folder + "/task").c_str())) {
        while (dirent* entry = readdir(tasks)) {
            threads += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(tasks);
    }
    return threads <= 1;
}

// Every live process, by its pid.
inline std::vector<pid_t> LiveProcesses() {
    std::vector<pid_t> live;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9' && !Ended(std::stoi(entry->d_name))) {
            live.push_back(std::stoi(entry->d_name));
        }
    }
    closedir(proc);
    return live;
}

// Live processes whose command line names the profile folder: the browser and its helpers.
inline std::vector<pid_t> ProcessesUsing(const std::string& profile) {
    std::vector<pid_t> users;
    for (pid_t pid : LiveProcesses()) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        std::string commandLine((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (commandLine.find(profile) != std::string::npos) {
            users.push_back(pid);
        }
    }
    return users;
}

// Live processes that have the file open.
inline std::vector<pid_t> ProcessesWithOpen(const std::string& file) {
    std::vector<pid_t> holders;
    for (pid_t pid : LiveProcesses()) {
        std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        DIR* folder = opendir(fds.c_str());
        if (folder == nullptr) {
            continue;
        }
        while (dirent* entry = readdir(folder)) {
            char target[4096];
            ssize_t length = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target);
            if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == file) {
                holders.push_back(pid);
                break;
            }
        }
        closedir(folder);
    }
    return holders;
}

}  // namespace chromium_test

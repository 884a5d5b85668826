#include "platform/linux/posix_launcher.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool BeginsWithMz(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[2] = {};
    ssize_t length = read(fd, magic, sizeof magic);
    close(fd);
    return length == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

// Windows would start any file it finds; here a file counts when it can be run, or when wine can.
bool CanStart(const std::string& path) {
    return IsRegularFile(path) && (access(path.c_str(), X_OK) == 0 || BeginsWithMz(path));
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return path;
    return std::string(buffer) + "/" + path;
}

// Everything the child does between fork and exec is async-signal-safe: the parent may have threads.
[[noreturn]] void RunChild(const char* path, char* const* argv, int reportFd) {
    setsid();
    if (reportFd < 3)
        reportFd = fcntl(reportFd, F_DUPFD_CLOEXEC, 3);  // started with a standard descriptor closed
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
    }
    // Close every descriptor of ours but the report pipe, which closes itself at exec.
    if (reportFd > 3) close_range(3, static_cast<unsigned>(reportFd - 1), 0);
    if (close_range(static_cast<unsigned>(reportFd + 1), ~0U, 0) != 0) {
        struct rlimit limit;
        int last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536
                       ? static_cast<int>(limit.rlim_cur)
                       : 65536;
        for (int fd = 3; fd < last; ++fd)
            if (fd != reportFd) close(fd);
    }
    execve(path, argv, environ);
    int error = errno;
    ssize_t ignored = write(reportFd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

}  // namespace

bool PosixLauncher::ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string PosixLauncher::FindProgram(const std::string& file, bool currentDirectoryFirst) {
    if (file.empty()) return {};
    if (file.find('/') != std::string::npos) return CanStart(file) ? Absolute(file) : std::string();
    if (currentDirectoryFirst && CanStart(file)) return Absolute(file);
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = folder.empty() ? file : folder + "/" + file;  // an empty entry is "."
        if (CanStart(candidate)) return Absolute(candidate);
        start = end + 1;
    }
    return {};
}

bool PosixLauncher::SpawnNoWait(const std::string& file, const std::vector<std::string>& arguments) {
    std::string program = FindProgram(file, true);
    if (program.empty()) return false;

    std::vector<std::string> argvStrings = arguments;
    if (argvStrings.empty()) argvStrings.push_back(file);
    if (BeginsWithMz(program)) {
        std::string wine = FindProgram("wine", false);
        if (wine.empty()) return false;
        argvStrings = {wine, program};
        argvStrings.insert(argvStrings.end(), arguments.size() > 1 ? arguments.begin() + 1 : arguments.end(),
                           arguments.end());
        program = wine;
    }
    std::vector<char*> argv;
    for (std::string& argument : argvStrings) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it unwritten.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;

    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle process exits at once, so the program is adopted and we never hold a zombie.
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) RunChild(program.c_str(), argv.data(), report[1]);
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;

    int error = 0;
    ssize_t length;
    do {
        length = read(report[0], &error, sizeof error);
    } while (length < 0 && errno == EINTR);
    close(report[0]);
    return forked && length == 0;
}

}  // namespace platform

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

bool BeginsWithMz(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[2] = {};
    ssize_t length = read(fd, magic, sizeof magic);
    close(fd);
    return length == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

enum class Kind { Missing, Runnable, Refused };

// Windows would start any file it finds; here a file counts when it can be run, or when wine can.
// A file that is neither is passed over, as execvp does, but remembered for the report.
Kind Classify(const std::string& path, bool windowsProgramsToo, int& error) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Kind::Missing;
    if (access(path.c_str(), X_OK) == 0) return Kind::Runnable;
    error = errno;
    if (windowsProgramsToo && BeginsWithMz(path)) return Kind::Runnable;
    return Kind::Refused;
}

std::string Within(const std::string& folder, const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : folder + "/" + name;
}

// The first file of that name that can be started: in folder first when it is asked for, then along
// PATH, where an empty entry means folder itself. A name with a slash is looked up only as it is.
StartResult Search(const std::string& folder, const std::string& file, bool folderFirst,
                   bool windowsProgramsToo) {
    StartResult result;
    result.cause = StartResult::Cause::NotFound;
    if (file.empty()) return result;
    std::vector<std::string> candidates;
    if (folderFirst || file.find('/') != std::string::npos) candidates.push_back(Within(folder, file));
    const char* path = std::getenv("PATH");
    if (path && file.find('/') == std::string::npos) {
        std::string folders = path;
        size_t start = 0;
        while (start <= folders.size()) {
            size_t end = folders.find(':', start);
            if (end == std::string::npos) end = folders.size();
            std::string entry = folders.substr(start, end - start);
            candidates.push_back(Within(folder, entry.empty() ? file : entry + "/" + file));
            start = end + 1;
        }
    }
    for (const std::string& candidate : candidates) {
        int error = 0;
        Kind kind = Classify(candidate, windowsProgramsToo, error);
        if (kind == Kind::Runnable) return StartResult{StartResult::Cause::None, candidate, {}, 0, {}};
        if (kind == Kind::Refused && result.program.empty()) {
            result = StartResult{StartResult::Cause::NotExecutable, candidate, {}, error, strerror(error)};
        }
    }
    return result;
}

StartResult Failure(StartResult result, StartResult::Cause cause, int error) {
    result.cause = cause;
    result.error = error;
    result.errorText = strerror(error);
    return result;
}

// What the grandchild or the middle process tells the parent through the report pipe.
struct Report {
    StartResult::Cause cause;
    int error;
};

// Everything the child does between fork and exec is async-signal-safe: the parent may have threads.
[[noreturn]] void RunChild(const char* path, char* const* argv, char* const* envp, int reportFd) {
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
    execve(path, argv, envp);
    Report report{StartResult::Cause::ExecFailed, errno};
    ssize_t ignored = write(reportFd, &report, sizeof report);
    (void)ignored;
    _exit(127);
}

// Our environment with the entries of added in place of ours of the same name, added last.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
    auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string ours = *entry;
        bool replaced = false;
        for (const std::string& other : added) replaced = replaced || name(other) == name(ours);
        if (!replaced) entries.push_back(ours);
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& string : strings) pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

bool PosixLauncher::ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string PosixLauncher::CurrentDirectory() const {
    char* path = getcwd(nullptr, 0);
    if (!path) return {};
    std::string result = path;
    free(path);
    return result;
}

StartResult PosixLauncher::FindProgram(const std::string& folder, const std::string& file) {
    StartResult result = Search(folder, file, true, true);
    if (!result.ok() || !BeginsWithMz(result.program)) return result;
    StartResult wine = Search(folder, "wine", false, false);
    result.wine = wine.program;
    if (wine.cause == StartResult::Cause::NotFound) result.cause = StartResult::Cause::NoWine;
    // A wine that may not be run is what its exec would say.
    if (wine.cause == StartResult::Cause::NotExecutable)
        result = Failure(result, StartResult::Cause::ExecFailed, wine.error);
    return result;
}

StartResult PosixLauncher::CheckStart(const std::string& folder, const std::string& file) const {
    std::string base = folder.empty() ? std::string(".") : folder;
    std::string current = CurrentDirectory();
    if (base[0] != '/' && !current.empty()) base = Within(current, base);
    return FindProgram(base, file);
}

StartResult PosixLauncher::SpawnNoWait(const std::string& file, const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& environment) {
    std::string folder = CurrentDirectory();
    StartResult result = FindProgram(folder.empty() ? "." : folder, file);
    if (!result.ok()) return result;

    std::string program = result.program;
    std::vector<std::string> argvStrings = arguments;
    if (argvStrings.empty()) argvStrings.push_back(file);
    if (!result.wine.empty()) {
        argvStrings = {result.wine, result.program};
        argvStrings.insert(argvStrings.end(), arguments.size() > 1 ? arguments.begin() + 1 : arguments.end(),
                           arguments.end());
        program = result.wine;
    }
    std::vector<char*> argv = Pointers(argvStrings);
    std::vector<std::string> envStrings = Environment(environment);
    std::vector<char*> envp = Pointers(envStrings);

    // The grandchild reports a failed exec through this pipe, the middle process a failed fork; a
    // successful exec closes it unwritten.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return Failure(result, StartResult::Cause::ForkFailed, errno);

    pid_t child = fork();
    if (child < 0) {
        int error = errno;
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return Failure(result, StartResult::Cause::ForkFailed, error);
    }
    if (child == 0) {
        // The middle process exits at once, so the program is adopted and we never hold a zombie.
        close(pipeEnds[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) RunChild(program.c_str(), argv.data(), envp.data(), pipeEnds[1]);
        if (grandchild < 0) {
            Report report{StartResult::Cause::ForkFailed, errno};
            ssize_t ignored = write(pipeEnds[1], &report, sizeof report);
            (void)ignored;
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(pipeEnds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    Report report{StartResult::Cause::None, 0};
    ssize_t length;
    do {
        length = read(pipeEnds[0], &report, sizeof report);
    } while (length < 0 && errno == EINTR);
    close(pipeEnds[0]);
    if (length == static_cast<ssize_t>(sizeof report)) return Failure(result, report.cause, report.error);
    // The middle process died before it could tell anything.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.cause = StartResult::Cause::ForkFailed;
        result.errorText = "the new process ended before it could start the program";
    }
    return result;
}

}  // namespace platform

#include "client_starter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace site {
namespace {

const char* const kClientName = "horizons.exe";

// What the grandchild writes back when it could not become the client.
struct Failure {
    int step;  // 0 fork, 1 chdir, 2 exec
    int error;
};

void Report(int fd, int step) {
    const Failure failure{step, errno};
    [[maybe_unused]] ssize_t written = write(fd, &failure, sizeof failure);
}

// The site blocks its stop signals for sigwait and ignores SIGPIPE; both would survive the exec and
// leave a client that SIGTERM cannot end.
void RestoreSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        sigaction(signal, &standard, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs between fork and exec, so only async-signal-safe calls.
[[noreturn]] void BecomeClient(int reportFd, const char* dir, const char* path, char* const* argv,
                               int maxFd) {
    RestoreSignals();
    if (reportFd != 3) {
        dup3(reportFd, 3, O_CLOEXEC);
        reportFd = 3;
    }
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
    }
    if (close_range(4, ~0U, 0) != 0) {
        for (int fd = 4; fd < maxFd; ++fd) {
            close(fd);
        }
    }
    if (chdir(dir) != 0) {
        Report(reportFd, 1);
        _exit(127);
    }
    execv(path, argv);
    Report(reportFd, 2);
    _exit(127);
}

bool IsWindowsProgram(const std::string& path) {
    char magic[2] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(magic, sizeof magic) && magic[0] == 'M' && magic[1] == 'Z';
}

// The first runnable "wine" along PATH, looked up before the fork, as the search allocates.
std::string FindWine() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        std::error_code ignored;
        const std::string candidate =
            std::filesystem::absolute(std::filesystem::path(folder.empty() ? "." : folder) / "wine", ignored);
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

ClientStarter::ClientStarter(std::string gameDir) : m_gameDir(std::move(gameDir)) {}

std::vector<std::string> ClientStarter::LauncherArguments(const std::string& account,
                                                          const std::string& character) {
    return {kClientName, "-launcher", "-account", account, "-character", character};
}

bool ClientStarter::Start(const std::string& account, const std::string& character,
                          std::string& error) const {
    std::error_code ignored;
    const std::string dir = std::filesystem::absolute(m_gameDir, ignored).string();
    std::string path = (std::filesystem::path(dir) / kClientName).string();
    std::vector<std::string> arguments = LauncherArguments(account, character);
    // A Windows client runs through wine, as a player's game does.
    if (IsWindowsProgram(path)) {
        const std::string wine = FindWine();
        if (wine.empty()) {
            error = "cannot start " + path + ": it is a Windows program and there is no wine on PATH";
            return false;
        }
        arguments[0] = path;
        arguments.insert(arguments.begin(), wine);
        path = wine;
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    rlimit limit{};
    const int maxFd = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536
                          ? static_cast<int>(limit.rlim_cur)
                          : 65536;

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t middle = fork();
    if (middle < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (middle == 0) {
        // The middle process only leaves a new session behind; its child, the client, goes to init.
        setsid();
        const pid_t client = fork();
        if (client < 0) {
            Report(report[1], 0);
            _exit(1);
        }
        if (client == 0) {
            BecomeClient(report[1], dir.c_str(), path.c_str(), argv.data(), maxFd);
        }
        _exit(0);
    }
    close(report[1]);
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; otherwise it brings the reason.
    Failure failure{};
    ssize_t got;
    do {
        got = read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got <= 0) {
        return true;
    }

    const char* what = failure.step == 0   ? "fork: "
                       : failure.step == 1 ? "cannot enter the game folder "
                                           : "cannot start ";
    error = what;
    if (failure.step == 1) {
        error += dir + ": ";
    }
    if (failure.step == 2) {
        error += path + ": ";
    }
    error += std::strerror(failure.error);
    return false;
}

}  // namespace site

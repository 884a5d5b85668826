#include "platform/chromium/browser_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/chromium/browser_discovery.h"
#include "platform/chromium/browser_end.h"
#include "platform/chromium/chromium_switches.h"
#include "platform/chromium/descriptors.h"
#include "platform/chromium/keeper_messages.h"
#include "platform/chromium/profile_owner.h"
#include "platform/chromium/temporary_profile.h"

extern char** environ;

namespace chromium {

namespace {

// How long the keeper may take to say that the browser runs.
constexpr std::chrono::seconds kKeeperStartLimit{10};

// Both ends of the four pipes between us, the keeper and the browser.
struct BrowserPipes {
    UniqueFd toBrowserRead, toBrowserWrite;
    UniqueFd fromBrowserRead, fromBrowserWrite;
    UniqueFd controlRead, controlWrite;
    UniqueFd statusRead, statusWrite;

    bool Make() {
        return MakePipe(toBrowserRead, toBrowserWrite) && MakePipe(fromBrowserRead, fromBrowserWrite) &&
               MakePipe(controlRead, controlWrite) && MakePipe(statusRead, statusWrite);
    }
};

// Starts the keeper with its descriptors in their places (keeper_messages.h) and default signals; its pid,
// or 0 with the reason in error.
pid_t StartKeeper(const std::vector<std::string>& arguments, const BrowserPipes& pipes, std::string& error) {
    const int layout[kKeeperFdCount] = {pipes.toBrowserRead.Get(),   pipes.fromBrowserWrite.Get(),
                                        pipes.controlRead.Get(),     pipes.statusWrite.Get(),
                                        pipes.fromBrowserRead.Get(), pipes.toBrowserWrite.Get()};
    // Copies above the layout first, so that no move in the child overwrites a descriptor still to move.
    UniqueFd high[kKeeperFdCount];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int i = 0; i < kKeeperFdCount; ++i) {
        high[i].Reset(::fcntl(layout[i], F_DUPFD_CLOEXEC, 64));
        posix_spawn_file_actions_adddup2(&actions, high[i].Get(), kKeeperToBrowserRead + i);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        error = std::string("cannot start the browser keeper ") + argv[0] + ": " + std::strerror(failed);
        return 0;
    }
    return pid;
}

}  // namespace

std::string KeeperProgram() {
    std::error_code ignored;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    std::vector<std::filesystem::path> candidates;
    if (!self.empty()) {
        candidates.push_back(self.parent_path() / ORVELIN_KEEPER_FROM_BINDIR / kKeeperProgramName);
        candidates.push_back(self.parent_path() / kKeeperProgramName);
    }
    candidates.push_back(ORVELIN_KEEPER_BUILD_PATH);
    for (const auto& candidate : candidates) {
        if (IsExecutableFile(candidate.string())) {
            return candidate.lexically_normal().string();
        }
    }
    return {};
}

bool LaunchBrowser(const LaunchOptions& options, LaunchedBrowser& launched, std::string& error) {
    std::string executable = options.executable;
    if (executable.empty()) {
        executable = FindBrowserExecutable(std::getenv("CHROME_PATH"), std::getenv("PATH"));
    }
    if (!IsExecutableFile(executable)) {
        error = "no Chromium-family browser was found (set CHROME_PATH or put chromium on PATH)";
        return false;
    }
    bool headless = options.headless.value_or(std::getenv("DISPLAY") == nullptr &&
                                              std::getenv("WAYLAND_DISPLAY") == nullptr);
    BrowserCommand command;
    command.executable = executable;
    command.arguments = [&](const std::string& profile) {
        return BrowserArguments(executable, profile, headless, options.extraArguments);
    };
    return LaunchBrowser(command, launched, error);
}

bool LaunchBrowser(const BrowserCommand& command, LaunchedBrowser& launched, std::string& error) {
    std::string keeper = KeeperProgram();
    if (keeper.empty()) {
        error =
            std::string("the browser keeper ") + kKeeperProgramName + " is not installed beside the program";
        return false;
    }

    std::string temporaryFolder = TemporaryFolder();
    // The one place that makes profiles is the one that clears those a killed keeper left.
    RemoveStaleProfiles(temporaryFolder);
    TemporaryProfile profile;
    if (!profile.Make(temporaryFolder, error, command.writeSettings)) {
        return false;
    }
    BrowserPipes pipes;
    if (!pipes.Make()) {
        error = std::string("cannot make the browser's pipes: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> arguments = {keeper, temporaryFolder, profile.Path()};
    for (std::string& argument : command.arguments(profile.Path())) {
        arguments.push_back(std::move(argument));
    }
    pid_t started = StartKeeper(arguments, pipes, error);
    if (started == 0) {
        return false;
    }
    // The keeper removes the profile from now on, whatever happens to the browser.
    profile.HandOver();
    pipes.toBrowserRead.Reset();
    pipes.fromBrowserWrite.Reset();
    pipes.controlRead.Reset();
    pipes.statusWrite.Reset();
    // It leaves at once, leaving its own child to keep the browser.
    int startedStatus = 0;
    while (::waitpid(started, &startedStatus, 0) < 0 && errno == EINTR) {
    }

    std::string line;
    Deadline deadline = SteadyClock::now() + kKeeperStartLimit;
    if (!ReadLine(pipes.statusRead.Get(), deadline, line) ||
        !ReadStartedMessage(line, launched.pid, launched.keeperPid)) {
        std::string rest;
        ReadUntilEnd(pipes.statusRead.Get(), SteadyClock::now() + std::chrono::seconds(1), rest);
        if (!DescribeEnd(line + rest, error)) {
            error = "the browser keeper did not start the browser";
        }
        return false;
    }
    // Without it the profile is only removed by its keeper, as before; the browser runs all the same.
    WriteProfileOwner(profile.Path(), launched.keeperPid, launched.pid);
    launched.executable = command.executable;
    launched.profile = profile.Path();
    launched.toBrowser = pipes.toBrowserWrite.Release();
    launched.fromBrowser = pipes.fromBrowserRead.Release();
    launched.keeperControl = pipes.controlWrite.Release();
    launched.keeperStatus = pipes.statusRead.Release();
    return true;
}

std::string ReadKeeperReport(int keeperStatus, std::chrono::milliseconds limit) {
    std::string report;
    ReadUntilEnd(keeperStatus, SteadyClock::now() + limit, report);
    return report;
}

}  // namespace chromium

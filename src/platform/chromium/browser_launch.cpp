#include "platform/chromium/browser_launch.h"

#include <cerrno>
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
#include "platform/linux/program_start.h"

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

    // The chain stops at the first pipe that fails, so errno still belongs to that failure when
    // LaunchBrowser puts it into its message.
    bool Make() {
        return MakePipe(toBrowserRead, toBrowserWrite) && MakePipe(fromBrowserRead, fromBrowserWrite) &&
               MakePipe(controlRead, controlWrite) && MakePipe(statusRead, statusWrite);
    }
};

// Starts the keeper with its descriptors in their places (keeper_messages.h), in a session of its own
// and nobody's child, so that it outlives us; false with the reason in error.
bool StartKeeper(const std::vector<std::string>& arguments, const BrowserPipes& pipes, int profileLock,
                 std::string& error) {
    platform::ProgramStart start{
        .file = arguments[0],
        .arguments = arguments,
        .descriptors = {{pipes.toBrowserRead.Get(), kKeeperToBrowserRead},
                        {pipes.fromBrowserWrite.Get(), kKeeperFromBrowserWrite},
                        {pipes.controlRead.Get(), kKeeperControlRead},
                        {pipes.statusWrite.Get(), kKeeperStatusWrite},
                        {pipes.fromBrowserRead.Get(), kKeeperFromBrowserRead},
                        {pipes.toBrowserWrite.Get(), kKeeperToBrowserWrite}},
        .group = platform::ProgramStart::Group::Session,
        .parent = platform::ProgramStart::Parent::Nobody,
    };
    if (profileLock >= 0) {
        start.descriptors.push_back({profileLock, kKeeperProfileLock});
    }
    platform::StartedProgram started = platform::StartProgram(start);
    if (!started.result.Ok()) {
        error = "cannot start the browser keeper " + arguments[0] + ": " +
                platform::StartFailureReason(started.result);
        return false;
    }
    return true;
}

}  // namespace

std::string KeeperProgram() {
    std::error_code ignored;
    // With the error_code overload a failure gives an empty path instead of an exception; only the
    // build path is tried then.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    std::vector<std::filesystem::path> candidates;
    if (!self.empty()) {
        candidates.push_back(self.parent_path() / ORVELIN_KEEPER_FROM_BINDIR / kKeeperProgramName);
        candidates.push_back(self.parent_path() / kKeeperProgramName);
    }
    candidates.push_back(ORVELIN_KEEPER_BUILD_PATH);
    for (const auto& candidate : candidates) {
        if (IsExecutableFile(candidate.string())) {
            // Normalising removes the detour through the program's folder: if the relative part
            // were ../libexec, /opt/app/bin/../libexec/name would become /opt/app/libexec/name.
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
    // An explicit choice wins. Otherwise one variable is enough for a window: with DISPLAY unset
    // and WAYLAND_DISPLAY set, this is false. Only presence counts, so a variable set to an empty
    // string is still a display.
    bool headless = options.headless.value_or(std::getenv("DISPLAY") == nullptr &&
                                              std::getenv("WAYLAND_DISPLAY") == nullptr);
    BrowserCommand command;
    command.executable = executable;
    // A function, because the profile's path is not known until the other overload has made it. It
    // captures locals by reference, so it must not be kept beyond the call below.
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
    if (!StartKeeper(arguments, pipes, profile.Lock(), error)) {
        return false;
    }
    // The keeper removes the profile from now on, whatever happens to the browser.
    profile.HandOver();
    pipes.toBrowserRead.Reset();
    pipes.fromBrowserWrite.Reset();
    pipes.controlRead.Reset();
    pipes.statusWrite.Reset();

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

// Only the text is returned, so a caller cannot tell from it whether the keeper closed its end or
// the limit ran out.
std::string ReadKeeperReport(int keeperStatus, std::chrono::milliseconds limit) {
    std::string report;
    ReadUntilEnd(keeperStatus, SteadyClock::now() + limit, report);
    return report;
}

}  // namespace chromium

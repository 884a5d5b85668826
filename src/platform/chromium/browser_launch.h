#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/chromium/pipe_transport.h"
#include "platform/chromium/temporary_profile.h"
#include "platform/wait_hook.h"

// Starting a browser: the keeper program (browser_keeper_main.cpp) is started with the browser's command
// line, a fresh profile and the pipes, and starts the browser in turn; it outlives us, holds the pipe
// open once we let go and removes the profile when the browser ends.
namespace chromium {

struct LaunchOptions {
    // Empty: CHROME_PATH, then the usual names on PATH.
    std::string executable;
    // Unset: headless only when there is no display to show a window on.
    std::optional<bool> headless;
    std::chrono::milliseconds startLimit{20000};
    std::vector<std::string> extraArguments;
    // The most one message from the browser may hold.
    std::size_t messageLimit = kMessageLimit;
    // What the waits on the browser let happen while they last (Connection::SetWaitHook); none: nothing.
    platform::WaitHook* waitHook = nullptr;
};

struct LaunchedBrowser {
    pid_t pid = -1;
    pid_t keeperPid = -1;
    std::string executable;
    std::string profile;
    int toBrowser = -1;      // our write end of the browser's fd 3
    int fromBrowser = -1;    // our read end of the browser's fd 4
    int keeperControl = -1;  // closing it hands the pipe over to the keeper
    int keeperStatus = -1;   // the keeper reports the browser's end and its last stderr lines here
};

// Starts the keeper and the browser. On failure nothing is left running and error says why.
bool LaunchBrowser(const LaunchOptions& options, LaunchedBrowser& launched, std::string& error);

// A browser of any family as the keeper starts it: its program, the settings its fresh profile gets
// (Chromium's when none) and its command line for that profile, the program first.
struct BrowserCommand {
    std::string executable;
    TemporaryProfile::SettingsWriter writeSettings = nullptr;
    std::function<std::vector<std::string>(const std::string& profile)> arguments;
};
bool LaunchBrowser(const BrowserCommand& command, LaunchedBrowser& launched, std::string& error);

// All the keeper reports (keeper_messages.h) until it closes its end, waiting no longer than the limit.
std::string ReadKeeperReport(int keeperStatus, std::chrono::milliseconds limit);

// The keeper program: installed beside the program (in libexec), else where the build made it; empty
// when neither is there.
std::string KeeperProgram();

}  // namespace chromium

#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/chromium/pipe_transport.h"

// Starting a Chromium-family browser with a fresh profile and the DevTools pipe on its fds 3 and 4,
// watched by a keeper process that outlives us: it holds the pipe open once we let go (the browser closes
// itself when its pipe closes), drains what the browser still writes, and removes the profile folder when
// the browser ends.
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
};

struct LaunchedBrowser {
    pid_t pid = -1;
    pid_t keeperPid = -1;
    std::string executable;
    std::string profile;
    int toBrowser = -1;    // our write end of the browser's fd 3
    int fromBrowser = -1;  // our read end of the browser's fd 4
    int keeperControl = -1;  // closing it hands the pipe over to the keeper
    int keeperStatus = -1;   // the keeper reports the browser's end and its last stderr lines here
};

// The browser to start: CHROME_PATH when it names an executable file, else the first of the usual names
// found on PATH. Both come in as arguments so that the search can be tried on any values.
std::string FindBrowserExecutable(const char* chromePath, const char* path);

// The command line for the executable and profile.
std::vector<std::string> BrowserArguments(const std::string& executable, const std::string& profile, bool headless,
                                          const std::vector<std::string>& extra);

// Starts the keeper and the browser. On failure nothing is left running and error says why.
bool LaunchBrowser(const LaunchOptions& options, LaunchedBrowser& launched, std::string& error);

// After a failed start: what the keeper reports (the exit and the browser's last lines on stderr), waiting
// no longer than the limit.
std::string ReadKeeperReport(int keeperStatus, std::chrono::milliseconds limit);

}  // namespace chromium

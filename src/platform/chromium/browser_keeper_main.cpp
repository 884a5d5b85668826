// The browser keeper: a small program of its own that starts the browser and outlives the program that
// asked for it. Once the program lets go of the DevTools pipe it holds the pipe open (the browser closes
// itself when its pipe closes) and drains what the browser still writes; when the browser ends it ends
// the helpers the browser left and removes the profile folder. Neither it nor the browser dumps a core.
// See keeper_messages.h for how it is started and what it reports.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "platform/chromium/descriptors.h"
#include "platform/chromium/keeper_messages.h"
#include "platform/chromium/process_stat.h"
#include "platform/chromium/profile_owner.h"
#include "platform/linux/core_dumps.h"
#include "platform/linux/program_start.h"

namespace {

using namespace chromium;

// How much of the browser's stderr a report can carry.
constexpr std::size_t kTailLimit = 16384;
// How much of the start of its output is searched for the announcement of its WebDriver BiDi port, which
// Firefox writes among its first lines.
constexpr std::size_t kHeadLimit = 65536;

void Ignore(int signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(signal, &ignore, nullptr);
}

void KeepTail(std::string& tail, const char* data, std::size_t size) {
    tail.append(data, size);
    if (tail.size() > kTailLimit) {
        tail.erase(0, tail.size() - kTailLimit);
    }
}

bool HasChildren() {
    int status = 0;
    return !(::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD);
}

// Reaps whatever has ended; true once the browser is among them. With stopSignal, a stop of the browser
// is seen too and its signal kept there.
bool ReapAll(pid_t browser, int& browserStatus, int* stopSignal = nullptr) {
    bool browserEnded = false;
    for (;;) {
        int status = 0;
        pid_t ended = ::waitpid(-1, &status, WNOHANG | (stopSignal != nullptr ? WUNTRACED : 0));
        if (ended <= 0) {
            return browserEnded;
        }
        if (WIFSTOPPED(status)) {
            if (ended == browser) {
                *stopSignal = WSTOPSIG(status);
            }
        } else if (ended == browser) {
            browserEnded = true;
            browserStatus = status;
        }
    }
}

// The browser in a process group of its own, with its stdout and stderr on our pipe and its DevTools
// pipe on fds 3 and 4. It holds the profile's lock with us, so that the profile stays in use as long as
// the browser runs, should we be killed first. Chromium passes it to none of its helpers; Firefox's crash
// helper keeps it, and is ended with the others before the profile goes.
platform::StartedProgram StartBrowser(char** argv, int stderrWrite) {
    platform::ProgramStart start{
        .file = argv[0],
        .descriptors = {{stderrWrite, 1},
                        {stderrWrite, 2},
                        {kKeeperToBrowserRead, kKeeperToBrowserRead},
                        {kKeeperFromBrowserWrite, kKeeperFromBrowserWrite}},
        .group = platform::ProgramStart::Group::Own,
    };
    if (::fcntl(kKeeperProfileLock, F_GETFD) >= 0) {
        start.descriptors.push_back({kKeeperProfileLock, kKeeperProfileLock});
    }
    for (char** argument = argv; *argument != nullptr; ++argument) {
        start.arguments.push_back(*argument);
    }
    return platform::StartProgram(start);
}

// Until the browser ends: the program's end of the control pipe tells when it lets go, after which the
// replies are drained; the browser's stderr is kept for the report. The browser's wait status.
int WatchBrowser(pid_t browser, int stderrRead, std::string& tail) {
    std::vector<char> scratch(65536);
    bool controlOpen = true;
    bool stderrOpen = true;
    bool fromBrowserOpen = true;
    int browserStatus = 0;
    // Only the first stop is told: the program need not read the status pipe while the browser runs, and
    // the pipe must never fill meanwhile.
    bool stopTold = false;
    // The start of the output, only ever the browser's own, until it has announced its port.
    std::string head;
    bool headDone = false;
    for (;;) {
        pollfd watched[3];
        int count = 0;
        if (controlOpen) {
            watched[count++] = {kKeeperControlRead, POLLIN, 0};
        }
        if (stderrOpen) {
            watched[count++] = {stderrRead, POLLIN, 0};
        }
        // Only once the program has let go: until then the replies are its to read.
        if (!controlOpen && fromBrowserOpen) {
            watched[count++] = {kKeeperFromBrowserRead, POLLIN, 0};
        }
        ::poll(watched, static_cast<nfds_t>(count), 100);
        for (int i = 0; i < count; ++i) {
            if (watched[i].revents == 0) {
                continue;
            }
            ssize_t got = ::read(watched[i].fd, scratch.data(), scratch.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got > 0) {
                if (watched[i].fd == stderrRead) {
                    KeepTail(tail, scratch.data(), static_cast<std::size_t>(got));
                    if (!headDone) {
                        head.append(scratch.data(),
                                    std::min(static_cast<std::size_t>(got), kHeadLimit - head.size()));
                        if (int port = AnnouncedBidiPort(head); port > 0) {
                            WriteFully(kKeeperStatusWrite, ListeningMessage(port));
                            headDone = true;
                        } else if (head.size() >= kHeadLimit) {
                            headDone = true;
                        }
                        if (headDone) {
                            std::string().swap(head);
                        }
                    }
                }
                continue;
            }
            if (watched[i].fd == kKeeperControlRead) {
                controlOpen = false;
            } else if (watched[i].fd == stderrRead) {
                stderrOpen = false;
            } else {
                fromBrowserOpen = false;
            }
            if (watched[i].fd != stderrRead) {
                ::close(watched[i].fd);
            }
        }
        int stopSignal = 0;
        bool ended = ReapAll(browser, browserStatus, stopTold ? nullptr : &stopSignal);
        if (stopSignal != 0) {
            WriteFully(kKeeperStatusWrite, StoppedMessage(stopSignal));
            stopTold = true;
        }
        if (ended) {
            break;
        }
    }
    // The stderr the browser wrote just before it ended is the useful part of a report.
    for (int round = 0; stderrOpen && round < 5; ++round) {
        if (!WaitReadable(stderrRead, SteadyClock::now() + std::chrono::milliseconds(20))) {
            break;
        }
        ssize_t got = ::read(stderrRead, scratch.data(), scratch.size());
        if (got <= 0) {
            break;
        }
        KeepTail(tail, scratch.data(), static_cast<std::size_t>(got));
    }
    return browserStatus;
}

// Our children that still run: the browser, and every process below it whose parent has ended, as we
// are their subreaper.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    ForEachProcess([&](pid_t pid, const ProcessStat& stat) {
        if (stat.parent == self && !stat.Ended()) {
            children.push_back(pid);
        }
    });
    return children;
}

// The browser's helper processes end by themselves once it has gone; those that do not are ended, those
// too that left its process group (setsid) and ignore SIGTERM. Each that ends hands its own children to
// us, so the rounds go on until none is left.
void EndHelpers(pid_t browser) {
    int ignored = 0;
    for (int round = 0; round < 30 && HasChildren(); ++round) {
        ::usleep(100000);
        ReapAll(browser, ignored);
    }
    for (int round = 0; round < 100 && HasChildren(); ++round) {
        ::kill(-browser, SIGKILL);
        for (pid_t child : Children()) {
            ::kill(child, SIGKILL);
        }
        ::usleep(20000);
        ReapAll(browser, ignored);
    }
}

int Keep(const std::string& temporaryFolder, const std::string& profile, char** browserArgv) {
    UniqueFd stderrRead;
    UniqueFd stderrWrite;
    if (!MakePipe(stderrRead, stderrWrite)) {
        WriteFully(kKeeperStatusWrite,
                   EndedMessage(W_EXITCODE(127, 0), "the keeper could not make a pipe\n"));
        RemoveProfile(profile, temporaryFolder);
        return 1;
    }
    platform::StartedProgram started = StartBrowser(browserArgv, stderrWrite.Get());
    const pid_t browser = started.pid;
    // Only the browser holds its ends of the pipes now, so that we see them close when it ends.
    ::close(kKeeperToBrowserRead);
    ::close(kKeeperFromBrowserWrite);
    stderrWrite.Reset();
    if (!started.result.Ok()) {
        WriteFully(kKeeperStatusWrite,
                   EndedMessage(W_EXITCODE(127, 0), "the browser could not be started: " +
                                                        platform::StartFailureReason(started.result) + "\n"));
        RemoveProfile(profile, temporaryFolder);
        return 1;
    }
    WriteFully(kKeeperStatusWrite, StartedMessage(browser, ::getpid()));

    std::string tail;
    int status = WatchBrowser(browser, stderrRead.Get(), tail);
    ::close(kKeeperToBrowserWrite);
    WriteFully(kKeeperStatusWrite, EndedMessage(status, tail));
    ::close(kKeeperStatusWrite);
    stderrRead.Reset();

    EndHelpers(browser);
    RemoveProfile(profile, temporaryFolder);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return 64;
    }
    Ignore(SIGPIPE);
    Ignore(SIGHUP);
    Ignore(SIGINT);
    Ignore(SIGQUIT);
    // The browser's own helpers are reparented to us when it ends, so we can see them gone.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    // A core of the browser would hold the password typed into its page. Lowering a limit never fails.
    platform::ForbidCoreDumps();
    return Keep(argv[1], argv[2], argv + 3);
}

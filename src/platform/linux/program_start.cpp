#include "platform/linux/program_start.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

using Cause = StartResult::Cause;

// Our environment with the entries of added in place of ours of the same name, added last.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
    auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string ours = *entry;
        bool replaced = false;
        for (const std::string& other : added) {
            replaced = replaced || name(other) == name(ours);
        }
        if (!replaced) {
            entries.push_back(ours);
        }
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& string : strings) {
        pointers.push_back(string.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The command line that runs what was found: its own, or wine's for a Windows program.
std::vector<std::string> CommandLine(const ProgramStart& start, const StartResult& found) {
    std::vector<std::string> arguments = start.arguments;
    if (arguments.empty()) {
        arguments.push_back(start.file);
    }
    if (found.wine.empty()) {
        return arguments;
    }
    std::vector<std::string> throughWine = {found.wine, found.program};
    throughWine.insert(throughWine.end(), arguments.begin() + 1, arguments.end());
    return throughWine;
}

// The file actions and attributes of a start, all made before any new process is: the middle process
// of a detached start calls no more than posix_spawn, which neither allocates nor locks.
class SpawnSetup {
public:
    explicit SpawnSetup(const ProgramStart& start);
    ~SpawnSetup();
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
    const posix_spawnattr_t* Attributes() const { return &m_attributes; }
    // The system's error number when the set-up could not be made, else 0.
    int Error() const { return m_error; }

private:
    void Check(int result) {
        if (m_error == 0 && result != 0) {
            m_error = result;
        }
    }
    void PlaceDescriptors(const std::vector<PassedDescriptor>& descriptors);

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
    std::vector<int> m_copies;
    int m_error = 0;
};

SpawnSetup::SpawnSetup(const ProgramStart& start) {
    posix_spawn_file_actions_init(&m_actions);
    posix_spawnattr_init(&m_attributes);
    PlaceDescriptors(start.descriptors);

    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    Check(posix_spawnattr_setsigdefault(&m_attributes, &all));
    Check(posix_spawnattr_setsigmask(&m_attributes, &none));
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (start.group == ProgramStart::Group::Own) {
        Check(posix_spawnattr_setpgroup(&m_attributes, 0));
        flags |= POSIX_SPAWN_SETPGROUP;
    } else if (start.group == ProgramStart::Group::Session) {
        flags |= POSIX_SPAWN_SETSID;
    }
    Check(posix_spawnattr_setflags(&m_attributes, flags));
}

SpawnSetup::~SpawnSetup() {
    posix_spawn_file_actions_destroy(&m_actions);
    posix_spawnattr_destroy(&m_attributes);
    for (int copy : m_copies) {
        close(copy);
    }
}

void SpawnSetup::PlaceDescriptors(const std::vector<PassedDescriptor>& descriptors) {
    int end = 3;
    for (const PassedDescriptor& passed : descriptors) {
        end = std::max(end, passed.theirs + 1);
    }
    auto isPassed = [&](int fd) {
        return std::any_of(descriptors.begin(), descriptors.end(),
                           [fd](const PassedDescriptor& passed) { return passed.theirs == fd; });
    };
    // Each moves from a copy above every place, so that no move overwrites a descriptor still to move.
    for (const PassedDescriptor& passed : descriptors) {
        int copy = fcntl(passed.ours, F_DUPFD_CLOEXEC, end);
        if (copy < 0) {
            Check(errno);
            return;
        }
        m_copies.push_back(copy);
        Check(posix_spawn_file_actions_adddup2(&m_actions, copy, passed.theirs));
    }
    int devNull = -1;
    for (int fd = 0; fd < 3; ++fd) {
        if (isPassed(fd)) {
            continue;
        }
        if (devNull < 0) {
            Check(posix_spawn_file_actions_addopen(&m_actions, fd, "/dev/null", O_RDWR, 0));
            devNull = fd;
        } else {
            Check(posix_spawn_file_actions_adddup2(&m_actions, devNull, fd));
        }
    }
    for (int fd = 3; fd < end; ++fd) {
        if (!isPassed(fd)) {
            Check(posix_spawn_file_actions_addclose(&m_actions, fd));
        }
    }
    Check(posix_spawn_file_actions_addclosefrom_np(&m_actions, end));
}

// How a start ended, as the middle process of a detached start tells it too.
struct Outcome {
    Cause cause = Cause::None;
    int error = 0;
    pid_t pid = -1;
};

// posix_spawn says the same of a failed exec and of no new process, which fails only for want of
// processes or memory.
Outcome Spawned(int error, pid_t pid) {
    if (error == 0) {
        return Outcome{Cause::None, 0, pid};
    }
    return Outcome{error == EAGAIN || error == ENOMEM ? Cause::ForkFailed : Cause::ExecFailed, error, -1};
}

// What the middle process of a detached start is given, and what it tells back.
struct Middle {
    const char* program;
    const SpawnSetup* setup;
    char* const* argv;
    char* const* envp;
    // Stays so when the middle process ends before it can tell anything.
    Outcome outcome{Cause::ForkFailed, 0, -1};
};

int RunMiddle(void* shared) {
    Middle& middle = *static_cast<Middle*>(shared);
    pid_t pid = -1;
    int error = posix_spawn(&pid, middle.program, middle.setup->Actions(), middle.setup->Attributes(),
                            middle.argv, middle.envp);
    middle.outcome = Spawned(error, pid);
    return 0;
}

// A middle process starts the program and exits at once, so the program is adopted and never our
// zombie: Linux has no way to give up a child of our own. The middle process runs in our memory while
// this thread waits, as posix_spawn's own child does, so that a start copies none of our page tables, and
// leaves the outcome there. No signal reaches it before posix_spawn blocks them all itself.
Outcome SpawnDetached(const char* program, const SpawnSetup& setup, char* const* argv, char* const* envp) {
    Middle middle{program, &setup, argv, envp};
    constexpr std::size_t kStackSize = 64 * 1024;
    std::vector<char> stack(kStackSize);  // new's alignment is the stack's
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pid_t pid = clone(RunMiddle, stack.data() + kStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &middle);
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (pid < 0) {
        return Outcome{Cause::ForkFailed, error, -1};
    }
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return middle.outcome;
}

}  // namespace

StartedProgram StartProgram(const ProgramStart& start) {
    StartedProgram started;
    const std::string folder = CurrentFolder();
    StartResult& result = started.result;
    result = FindProgram(folder.empty() ? "." : folder, start.file, start.kinds);
    if (!result.Ok()) {
        return started;
    }
    std::vector<std::string> argvStrings = CommandLine(start, result);
    std::vector<char*> argv = Pointers(argvStrings);
    std::vector<std::string> envStrings = Environment(start.environment);
    std::vector<char*> envp = Pointers(envStrings);
    const std::string& program = result.wine.empty() ? result.program : result.wine;

    SpawnSetup setup(start);
    Outcome outcome{Cause::ForkFailed, setup.Error(), -1};
    if (setup.Error() == 0 && start.parent == ProgramStart::Parent::Us) {
        pid_t pid = -1;
        int error =
            posix_spawn(&pid, program.c_str(), setup.Actions(), setup.Attributes(), argv.data(), envp.data());
        outcome = Spawned(error, pid);
    } else if (setup.Error() == 0) {
        outcome = SpawnDetached(program.c_str(), setup, argv.data(), envp.data());
    }
    started.pid = outcome.pid;
    result.cause = outcome.cause;
    result.error = outcome.error;
    if (outcome.cause != Cause::None) {
        result.errorText = outcome.error != 0 ? strerror(outcome.error)
                                              : "the new process ended before it could start the program";
    }
    return started;
}

std::string StartFailureReason(const StartResult& result) {
    if (!result.errorText.empty()) {
        return result.errorText;
    }
    if (result.cause == Cause::NoWine) {
        return "it is a Windows program and wine was not found";
    }
    return strerror(ENOENT);
}

}  // namespace platform

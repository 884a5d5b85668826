#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/launcher.h"
#include "platform/linux/program_search.h"

// Starting a program: the one way every program of ours is started, the game, the browser keeper and
// the browser it keeps.
namespace platform {

// A descriptor of ours that the started program gets as its descriptor theirs.
struct PassedDescriptor {
    int ours;
    int theirs;
};

// What to start and how. The program always gets our current directory, default signals with none
// blocked (but for glibc's two internal ones, which posix_spawn leaves ignored), and none of our
// descriptors but those passed; standard ones not passed read and write /dev/null. Every member has its
// default, so that a start names only what it needs: StartProgram({.file = "chromium", .group =
// ProgramStart::Group::Own}).
struct ProgramStart {
    // Found as FindProgram does from the current directory.
    std::string file{};
    // Argument zero first; empty: file alone. A Windows program is started as wine with the program's
    // full path in place of argument zero.
    std::vector<std::string> arguments{};
    // "NAME=value" entries it gets in place of ours of those names.
    std::vector<std::string> environment{};
    std::vector<PassedDescriptor> descriptors{};
    ProgramKinds kinds = ProgramKinds::NativeOnly;

    enum class Group {
        Ours,
        Own,      // a process group of its own, which a signal to the group reaches as a whole
        Session,  // a session of its own, away from our terminal and its signals
    };
    Group group = Group::Ours;

    enum class Parent {
        Us,      // our child, for us to wait for
        Nobody,  // never our child for long: it outlives us and leaves no zombie behind
    };
    Parent parent = Parent::Us;
};

struct StartedProgram {
    // The program found and, when it did not start, why. A start is judged up to the exec of the
    // program (or of wine): a wine that starts and then gives up on the Windows program is not seen.
    StartResult result;
    pid_t pid = -1;  // the started process, when it started
};

StartedProgram StartProgram(const ProgramStart& start);

// The system's words for why a start failed, for a program that needs no more than that.
std::string StartFailureReason(const StartResult& result);

}  // namespace platform

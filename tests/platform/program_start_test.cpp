#include "platform/linux/program_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::ProgramStart;

std::string Link(const fs::path& path) {
    std::error_code ignored;
    return fs::read_symlink(path, ignored).string();
}

// The descriptors a process holds, each with what it points at.
std::map<int, std::string> Descriptors(pid_t pid) {
    std::map<int, std::string> held;
    const fs::path folder = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : fs::directory_iterator(folder)) {
        held[std::stoi(entry.path().filename().string())] = Link(entry.path());
    }
    return held;
}

// A line of /proc/<pid>/status, such as SigIgn, as its number.
unsigned long long StatusMask(pid_t pid, const std::string& key) {
    std::istringstream status(testsupport::ReadBytes("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stoull(line.substr(key.size() + 1), nullptr, 16);
        }
    }
    return ~0ULL;
}

TEST(ProgramStart, GivesOnlyThePassedDescriptorsInTheirPlacesWithDefaultSignals) {
    testsupport::ScopedTempDir temp;
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const fs::path file = temp.path() / "file";
    int leaked = open(file.c_str(), O_CREAT | O_WRONLY, 0600);  // deliberately inheritable
    ASSERT_GE(leaked, 3);
    // Ignored and blocked here, so that the start must set them back.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &before);
    sigset_t blocked;
    sigset_t maskBefore;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &maskBefore);

    // fd 5 leaves 3 and 4 between the standard ones and it, which must be closed all the same.
    platform::StartedProgram started = platform::StartProgram({
        .file = "sleep",
        .arguments = {"sleep", "30"},
        .descriptors = {{pipeEnds[1], 5}, {leaked, 1}},
        .group = ProgramStart::Group::Own,
    });
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
    sigaction(SIGTERM, &before, nullptr);
    const std::string pipe = Link("/proc/self/fd/" + std::to_string(pipeEnds[1]));
    close(pipeEnds[1]);
    close(leaked);
    ASSERT_TRUE(started.result.Ok()) << started.result.errorText;
    EXPECT_EQ(fs::path(started.result.program).filename(), "sleep");  // found along PATH

    // Past its loader's own files, it holds what it was given and nothing else.
    std::map<int, std::string> expected = {{0, "/dev/null"}, {1, file.string()}, {2, "/dev/null"}, {5, pipe}};
    for (int i = 0; i < 100 && Descriptors(started.pid) != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(Descriptors(started.pid), expected);
    EXPECT_EQ(StatusMask(started.pid, "SigIgn") & (1ULL << (SIGTERM - 1)), 0U);
    EXPECT_EQ(StatusMask(started.pid, "SigBlk"), 0U);
    EXPECT_EQ(getpgid(started.pid), started.pid);
    EXPECT_EQ(getsid(started.pid), getsid(0));

    // Our child, ours to wait for: its end closes the pipe.
    kill(started.pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(started.pid, &status, 0), started.pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    char byte;
    EXPECT_EQ(read(pipeEnds[0], &byte, 1), 0);
    close(pipeEnds[0]);
}

TEST(ProgramStart, ADetachedStartIsNobodysChildInASessionOfItsOwn) {
    testsupport::ScopedTempDir temp;
    const fs::path told = temp.path() / "told";
    platform::StartedProgram started = platform::StartProgram({
        .file = "sh",
        .arguments = {"sh", "-c",
                      "set -- $(cut -d' ' -f6 /proc/$$/stat); echo \"$$ $1\" > told.tmp && mv told.tmp told"},
        .group = ProgramStart::Group::Session,
        .parent = ProgramStart::Parent::Nobody,
    });
    ASSERT_TRUE(started.result.Ok()) << started.result.errorText;
    EXPECT_EQ(fs::path(started.result.program).filename(), "sh");  // found along PATH
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    for (int i = 0; i < 500 && !fs::exists(told); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::istringstream line(testsupport::ReadBytes(told));
    pid_t pid = 0;
    pid_t session = 0;
    line >> pid >> session;
    EXPECT_EQ(pid, started.pid);
    EXPECT_EQ(session, started.pid);
}

// A failed exec is told with the system's reason, whether the program was to be our child or nobody's,
// and leaves no process behind.
TEST(ProgramStart, AFailedExecIsToldEitherWay) {
    testsupport::ScopedTempDir temp;
    testsupport::WriteBytes(temp.path() / "garbage", "\x01\x02 not a program");
    fs::permissions(temp.path() / "garbage", fs::perms::owner_all);
    for (ProgramStart::Parent parent : {ProgramStart::Parent::Us, ProgramStart::Parent::Nobody}) {
        platform::StartedProgram started = platform::StartProgram({.file = "./garbage", .parent = parent});
        EXPECT_EQ(started.result.cause, platform::StartResult::Cause::ExecFailed);
        EXPECT_EQ(started.result.error, ENOEXEC);
        EXPECT_EQ(platform::StartFailureReason(started.result), std::strerror(ENOEXEC));
        EXPECT_EQ(started.pid, -1);
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
    EXPECT_EQ(platform::StartFailureReason(platform::StartProgram({.file = "./absent"}).result),
              std::strerror(ENOENT));
}

}  // namespace

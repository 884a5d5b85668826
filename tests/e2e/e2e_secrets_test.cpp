// The password a script gives the program: read only up to its line end or a bound, and never written
// into a core dump when the program crashes while it holds it.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/e2e_fixture.h"
#include "e2e/message_box_reader.h"

using namespace e2e;

namespace {

class Secrets : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) {
            return;
        }
        WriteBytes(launcher / "OV.ini", std::string("0\r\n30\r\n0\r\n0\r\n1\r\n") + kAccount + "\r\n");
        WriteBytes(launcher / kAccount, std::string(kCharacter) + "\r\n");
    }

    void TearDown() override {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        EndToEnd::TearDown();
    }

    // Starts the command in the launcher's folder with standard input from the file, core dumps of any
    // size allowed, and its standard error kept.
    void Start(const std::vector<std::string>& command, const std::string& input) {
        const std::map<std::string, std::string> environment = {
            {"WINEPREFIX", prefix.string()}, {"QT_QPA_PLATFORM", "xcb"}, {"TMPDIR", BrowserFolder()}};
        const std::string errors = (root.path() / "stderr").string();
        m_pid = fork();
        if (m_pid == 0) {
            rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_CORE, &unlimited);
            if (chdir(launcher.c_str()) != 0) {
                _exit(126);
            }
            int in = open(input.c_str(), O_RDONLY);
            int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in, 0);
            dup2(err, 2);
            std::vector<char*> argv;
            for (const std::string& word : command) {
                argv.push_back(const_cast<char*>(word.c_str()));
            }
            argv.push_back(nullptr);
            for (const auto& [name, value] : environment) {
                setenv(name.c_str(), value.c_str(), 1);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
    }

    // The wait status once it has ended within the limit; -1 when it has not.
    int WaitStatus(std::chrono::milliseconds limit) {
        int status = -1;
        bool ended = WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, limit);
        if (!ended) {
            return -1;
        }
        m_pid = -1;
        return status;
    }

    std::string StandardError() { return ReadBytes(root.path() / "stderr"); }

    pid_t m_pid = -1;
};

TEST_F(Secrets, StandardInputWithoutALineEndIsRefusedAtOnce) {
    auto started = std::chrono::steady_clock::now();
    Start({ORVELIN_PROGRAM, "--login", kAccount, kCharacter, "--password-stdin"}, "/dev/zero");
    // Standard error is no terminal here, so the refusal is shown in a box as well.
    const std::string box = WaitForOtherWindow(m_pid, {}, 10s);
    ASSERT_FALSE(box.empty()) << StandardError();
    EXPECT_NE(MessageBoxText(box).find("has no line end within its first 4096 bytes"), std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    Focus(box);
    Keys({"Return"});
    int status = WaitStatus(10s);
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(StandardError().find("has no line end within its first 4096 bytes"), std::string::npos)
        << StandardError();
    EXPECT_TRUE(OurBrowsers().empty());
}

// A crash while the password is held leaves no core: not as a file in the folder, and, as the wait status
// tells whatever the system does with cores, not as a dump at all.
TEST_F(Secrets, ACrashWhileThePasswordIsHeldDumpsNoCore) {
    const fs::path core = launcher / "core";
    Start({"/bin/sh", "-c", "kill -SEGV $$"}, "/dev/null");
    int control = WaitStatus(10s);
    fs::remove(core);
    if (control == -1 || !WIFSIGNALED(control) || !WCOREDUMP(control)) {
        GTEST_SKIP() << "this system writes no core dumps (see /proc/sys/kernel/core_pattern)";
    }

    // A password without a line end is still the password: the run starts its browser with it.
    const fs::path input = root.path() / "password";
    WriteBytes(input, kPassword);
    Start({ORVELIN_PROGRAM, "--login", kAccount, kCharacter, "--password-stdin"}, input.string());
    ASSERT_TRUE(WaitUntil([&] { return !OurBrowsers().empty(); }, 20s)) << StandardError();
    kill(m_pid, SIGSEGV);
    int status = WaitStatus(10s);
    ASSERT_TRUE(status != -1 && WIFSIGNALED(status)) << status << " " << StandardError();
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_FALSE(fs::exists(core));
}

}  // namespace

/*
 * Runs real shell scripts through the launcher and compares what they report about themselves with
 * what was asked for. Each test lays out a game folder, a bin folder and PATH under a temporary
 * directory, changes into the game folder and starts horizons.exe. Where the child's own view
 * matters, the script writes a report file that the test polls for, since a start does not wait
 * for the program. The current directory, PATH and WINEPREFIX belong to the whole test process, so
 * the order of changing them and starting matters.
 */
#include "platform/linux/posix_launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ScopedVariable;

void WriteScript(const fs::path& file, const std::string& body) {
    testsupport::WriteBytes(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
}

// The started program writes its report to a temporary name and renames it, so a report seen is whole.
std::string WaitForReport(const fs::path& file) {
    // At most 500 waits of 20 ms, about ten seconds, so a program that never reports cannot hang
    // the test.
    for (int i = 0; i < 500 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return testsupport::ReadBytes(file);
}

// The report is the label and then the number of arguments after the script's own name, each on
// its own line. The paths stand in single quotes, so they must not contain one.
std::string ReportingScript(const fs::path& report, const std::string& label) {
    return "printf '%s\\n' '" + label + "' \"$#\" > '" + report.string() + ".tmp' && mv '" + report.string() +
           ".tmp' '" + report.string() + "'\n";
}

class PosixLauncherTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp.path() / "bin");
        fs::create_directories(temp.path() / "game");
        report = temp.path() / "report";
        // The test's bin comes first so that its wine and horizons.exe win over installed ones.
        // The system folders stay because the scripts call mv and readlink.
        path.emplace("PATH", (temp.path() / "bin").string() + ":/usr/bin:/bin");
    }
    testsupport::ScopedTempDir temp;
    // Optional, so that a test can drop this PATH before it sets its own.
    std::optional<ScopedVariable> path;
    fs::path report;
    platform::PosixLauncher launcher;
};

TEST_F(PosixLauncherTest, LooksInTheCurrentDirectoryBeforePath) {
    WriteScript(temp.path() / "bin/horizons.exe", ReportingScript(report, "path"));
    WriteScript(temp.path() / "game/horizons.exe", ReportingScript(report, "current"));
    ASSERT_TRUE(launcher.ChangeDirectory((temp.path() / "game").string()));
    EXPECT_EQ(fs::current_path(), temp.path() / "game");

    // The argument list includes argument zero, so one entry leaves the script with none and it
    // reports 0.
    ASSERT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}, {}).Ok());
    EXPECT_EQ(WaitForReport(report), "current\n0\n");

    // The old report has to go first, or WaitForReport would return it at once. With the folder's
    // copy gone too, only the one along PATH is left.
    fs::remove(report);
    fs::remove(temp.path() / "game/horizons.exe");
    ASSERT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}, {}).Ok());
    EXPECT_EQ(WaitForReport(report), "path\n0\n");
}

TEST_F(PosixLauncherTest, ChildInheritsDirectoryAndEnvironmentButNoDescriptor) {
    int leaked = open((temp.path() / "held").c_str(), O_CREAT | O_WRONLY, 0600);  // deliberately inheritable
    // Below 3 are the standard streams, which the child has open anyway, so the check for a leak
    // would prove nothing.
    ASSERT_GE(leaked, 3);
    ScopedVariable variable("ORVELIN_LAUNCH_TEST", "inherited value");
    const std::string fd = std::to_string(leaked);
    // $$ is the script's own shell, so its /proc entry shows what it inherited. The shell expands
    // the words before it applies the redirection, so readlink sees the standard output the
    // launcher gave it and not the report file.
    WriteScript(
        temp.path() / "game/horizons.exe",
        "leak=closed; [ -e /proc/$$/fd/" + fd +
            " ] && leak=open\n"
            "printf '%s\\n' \"$(pwd)\" \"$ORVELIN_LAUNCH_TEST\" \"$leak\" \"$(readlink /proc/$$/fd/1)\" > '" +
            report.string() + ".tmp' && mv '" + report.string() + ".tmp' '" + report.string() + "'\n");
    ASSERT_TRUE(launcher.ChangeDirectory((temp.path() / "game").string()));
    ASSERT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}, {}).Ok());
    EXPECT_EQ(WaitForReport(report),
              (temp.path() / "game").string() + "\ninherited value\nclosed\n/dev/null\n");
    close(leaked);

    // The start leaves no child of ours behind, running or dead.
    errno = 0;
    // With WNOHANG, waitpid gives 0 for a child still running and a process id for a dead one; -1
    // with ECHILD means there is none of either kind.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(PosixLauncherTest, StartsAWindowsExecutableThroughWine) {
    WriteScript(temp.path() / "bin/wine", "printf '%s\\n' \"$WINEPREFIX\" \"$@\" > '" + report.string() +
                                              ".tmp' && mv '" + report.string() + ".tmp' '" +
                                              report.string() + "'\n");
    testsupport::WriteBytes(temp.path() / "game/horizons.exe", "MZ\x90\x00 not really a program");
    ScopedVariable prefix("WINEPREFIX", (temp.path() / "wine").string());
    ASSERT_TRUE(launcher.ChangeDirectory((temp.path() / "game").string()));
    ASSERT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}, {}).Ok());
    const std::string program = (temp.path() / "game/horizons.exe").string();
    // Wine gets the full path of the program as its only argument, although the start named it
    // without a folder.
    EXPECT_EQ(WaitForReport(report), (temp.path() / "wine").string() + "\n" + program + "\n");

    // A prefix the start names is the one Wine gets, in place of ours, which stays as it was.
    fs::remove(report);
    const std::string found = (temp.path() / "Games/horizons").string();
    ASSERT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}, {"WINEPREFIX=" + found}).Ok());
    EXPECT_EQ(WaitForReport(report), found + "\n" + program + "\n");
    EXPECT_EQ(std::string(std::getenv("WINEPREFIX")), (temp.path() / "wine").string());
}

// Each row lays out the game folder and PATH, then checks from elsewhere and starts from the folder.
struct StartCase {
    // Also the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* game;  // the content of game/horizons.exe, or nullptr for none
    bool gameRunnable;
    const char* wine;  // the content of bin/wine, or nullptr for none
    bool wineRunnable;
    const char* onPath;  // the content of bin/horizons.exe, or nullptr for none
    // What CheckStart finds without running anything; the start can still fail where only exec
    // notices the trouble.
    platform::StartResult::Cause checked;
    platform::StartResult::Cause started;
    const char* program;  // the program reported, under the test folder; "" for none
    int error;            // the errno reported by the start, 0 for any
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const StartCase& row, std::ostream* out) { *out << row.name; }

// Has its execute bit and so passes a check, but exec fails with ENOENT because the interpreter is
// missing, although the script itself exists.
const char* const kBrokenScript = "#!/nonexistent/interpreter\n";
// Starts and ends successfully without writing anything; the rows that use it look only at the
// result of the start.
const char* const kReport = "#!/bin/sh\n:\n";

using Cause = platform::StartResult::Cause;

// A file starting with MZ goes to Wine even without an execute bit: with no wine the cause is
// NoWine, where plain text gives NotExecutable. When Wine itself cannot be run, the program
// reported is still the game's.
const StartCase kStartCases[] = {
    {"NowhereToBeFound", nullptr, false, nullptr, false, nullptr, Cause::NotFound, Cause::NotFound, "", 0},
    {"InTheFolderButNotRunnable", "plain text", false, nullptr, false, nullptr, Cause::NotExecutable,
     Cause::NotExecutable, "game/horizons.exe", EACCES},
    // As execvp does, a file that may not be run is passed over for one along PATH.
    {"NotRunnableInTheFolderButOnPath", "plain text", false, nullptr, false, kReport, Cause::None,
     Cause::None, "bin/horizons.exe", 0},
    {"InterpreterMissing", kBrokenScript, true, nullptr, false, nullptr, Cause::None, Cause::ExecFailed,
     "game/horizons.exe", ENOENT},
    {"NoFormatTheSystemKnows", "\x01\x02 not a program", true, nullptr, false, nullptr, Cause::None,
     Cause::ExecFailed, "game/horizons.exe", ENOEXEC},
    {"WindowsProgramWithoutWine", "MZ", false, nullptr, false, nullptr, Cause::NoWine, Cause::NoWine,
     "game/horizons.exe", 0},
    {"WineThatMayNotBeRun", "MZ", false, kReport, false, nullptr, Cause::ExecFailed, Cause::ExecFailed,
     "game/horizons.exe", EACCES},
    {"WineThatFailsToStart", "MZ", false, kBrokenScript, true, nullptr, Cause::None, Cause::ExecFailed,
     "game/horizons.exe", ENOENT},
};

class PosixLauncherStartTest : public PosixLauncherTest, public testing::WithParamInterface<StartCase> {
protected:
    // Null content leaves the file absent. Without runnable no execute bit is set for anyone, so
    // exec gives EACCES even to root.
    void Lay(const fs::path& file, const char* content, bool runnable) {
        if (!content) {
            return;
        }
        testsupport::WriteBytes(file, content);
        fs::permissions(file,
                        runnable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    }
};

TEST_P(PosixLauncherStartTest, CheckAndStartTellWhy) {
    const StartCase& row = GetParam();
    Lay(temp.path() / "game/horizons.exe", row.game, row.gameRunnable);
    Lay(temp.path() / "bin/wine", row.wine, row.wineRunnable);
    Lay(temp.path() / "bin/horizons.exe", row.onPath, true);
    path.reset();
    // Only the test's bin is searched, since a wine installed on the machine would break the row
    // that expects none. The scripts manage without the system folders: they name their
    // interpreter in full and use only a shell builtin.
    ScopedVariable onlyOurs("PATH", (temp.path() / "bin").string());
    // An empty name must stay an empty string; joined to the folder it would become the folder's
    // path with a trailing slash.
    const std::string program = *row.program ? (temp.path() / row.program).string() : std::string();
    const std::string wine = row.wine ? (temp.path() / "bin/wine").string() : std::string();

    platform::StartResult checked = launcher.CheckStart((temp.path() / "game").string(), "horizons.exe");
    EXPECT_EQ(checked.cause, row.checked);
    EXPECT_EQ(checked.program, program);
    EXPECT_EQ(fs::current_path(), temp.path());  // a check goes nowhere

    // CheckStart is told the folder, while SpawnNoWait looks in the current directory, so the
    // change must come before the start.
    ASSERT_TRUE(launcher.ChangeDirectory((temp.path() / "game").string()));
    platform::StartResult started = launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}, {});
    EXPECT_EQ(started.cause, row.started);
    EXPECT_EQ(started.program, program);
    // Picks the rows whose game file begins with MZ. Without a bin/wine the expected path is
    // empty.
    if (row.game && row.game[0] == 'M') {
        EXPECT_EQ(started.wine, wine);
    }
    if (row.error) {
        EXPECT_EQ(started.error, row.error);
        EXPECT_EQ(started.errorText, std::strerror(row.error));
    }
    EXPECT_EQ(started.Ok(), row.started == Cause::None);
}

INSTANTIATE_TEST_SUITE_P(Rows, PosixLauncherStartTest, testing::ValuesIn(kStartCases),
                         [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// The check looks from the folder it is given as a start from there would, relative PATH entries too.
TEST_F(PosixLauncherTest, CheckLooksFromTheFolderItIsGiven) {
    fs::create_directories(temp.path() / "game/tools");
    testsupport::WriteBytes(temp.path() / "game/horizons.exe", "MZ");
    // The script inherits the relative PATH set below, in which mv would not be found, so it sets
    // a usable one first.
    WriteScript(temp.path() / "game/tools/wine", "PATH=/usr/bin:/bin\n" + ReportingScript(report, "wine"));
    path.reset();
    ScopedVariable relative("PATH", "tools");
    platform::StartResult checked = launcher.CheckStart((temp.path() / "game").string(), "horizons.exe");
    EXPECT_TRUE(checked.Ok());
    EXPECT_EQ(checked.program, (temp.path() / "game/horizons.exe").string());
    EXPECT_EQ(checked.wine, (temp.path() / "game/tools/wine").string());
    EXPECT_EQ(launcher.CurrentDirectory(), temp.path().string());
    // A relative folder, taken from the current directory, gives the same absolute program path.
    EXPECT_EQ(launcher.CheckStart("game", "horizons.exe").program, checked.program);

    ASSERT_TRUE(launcher.ChangeDirectory((temp.path() / "game").string()));
    EXPECT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}, {}).Ok());
    // One argument this time, the program's path that Wine is handed.
    EXPECT_EQ(WaitForReport(report), "wine\n1\n");

    // A failed change leaves the launcher in the folder it was in.
    EXPECT_FALSE(launcher.ChangeDirectory((temp.path() / "absent").string()));
    EXPECT_EQ(launcher.CurrentDirectory(), (temp.path() / "game").string());
}

}  // namespace

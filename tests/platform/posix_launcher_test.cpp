#include "platform/linux/posix_launcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

void WriteScript(const fs::path& file, const std::string& body) {
    testsupport::WriteBytes(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
}

// The started program writes its report to a temporary name and renames it, so a report seen is whole.
std::string WaitForReport(const fs::path& file) {
    for (int i = 0; i < 500 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return testsupport::ReadBytes(file);
}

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
        path.emplace("PATH", (temp.path() / "bin").string() + ":/usr/bin:/bin");
    }
    testsupport::ScopedTempDir temp;
    std::optional<ScopedVariable> path;
    fs::path report;
    platform::PosixLauncher launcher;
};

TEST_F(PosixLauncherTest, LooksInTheCurrentDirectoryBeforePath) {
    WriteScript(temp.path() / "bin/horizons.exe", ReportingScript(report, "path"));
    WriteScript(temp.path() / "game/horizons.exe", ReportingScript(report, "current"));
    ASSERT_TRUE(launcher.ChangeDirectory((temp.path() / "game").string()));
    EXPECT_EQ(fs::current_path(), temp.path() / "game");

    ASSERT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}));
    EXPECT_EQ(WaitForReport(report), "current\n0\n");

    fs::remove(report);
    fs::remove(temp.path() / "game/horizons.exe");
    ASSERT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}));
    EXPECT_EQ(WaitForReport(report), "path\n0\n");
}

TEST_F(PosixLauncherTest, ChildInheritsDirectoryAndEnvironmentButNoDescriptor) {
    int leaked = open((temp.path() / "held").c_str(), O_CREAT | O_WRONLY, 0600);  // deliberately inheritable
    ASSERT_GE(leaked, 3);
    ScopedVariable variable("ORVELIN_LAUNCH_TEST", "inherited value");
    const std::string fd = std::to_string(leaked);
    WriteScript(
        temp.path() / "game/horizons.exe",
        "leak=closed; [ -e /proc/$$/fd/" + fd +
            " ] && leak=open\n"
            "printf '%s\\n' \"$(pwd)\" \"$ORVELIN_LAUNCH_TEST\" \"$leak\" \"$(readlink /proc/$$/fd/1)\" > '" +
            report.string() + ".tmp' && mv '" + report.string() + ".tmp' '" + report.string() + "'\n");
    ASSERT_TRUE(launcher.ChangeDirectory((temp.path() / "game").string()));
    ASSERT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}));
    EXPECT_EQ(WaitForReport(report),
              (temp.path() / "game").string() + "\ninherited value\nclosed\n/dev/null\n");
    close(leaked);

    // The start leaves no child of ours behind, running or dead.
    errno = 0;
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
    ASSERT_TRUE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}));
    EXPECT_EQ(WaitForReport(report),
              (temp.path() / "wine").string() + "\n" + (temp.path() / "game/horizons.exe").string() + "\n");
}

TEST_F(PosixLauncherTest, FailedStartsReportFalse) {
    ASSERT_TRUE(launcher.ChangeDirectory((temp.path() / "game").string()));
    EXPECT_FALSE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}));  // found nowhere

    testsupport::WriteBytes(temp.path() / "game/horizons.exe", "#!/nonexistent/interpreter\n");
    fs::permissions(temp.path() / "game/horizons.exe", fs::perms::owner_all);
    EXPECT_FALSE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}));  // exec fails

    testsupport::WriteBytes(temp.path() / "game/horizons.exe", "MZ");
    path.reset();
    ScopedVariable noWine("PATH", (temp.path() / "bin").string());
    EXPECT_FALSE(launcher.SpawnNoWait("horizons.exe", {"horizons.exe"}));  // no wine to run it

    EXPECT_FALSE(launcher.ChangeDirectory((temp.path() / "absent").string()));
    EXPECT_EQ(fs::current_path(), temp.path() / "game");
}

}  // namespace

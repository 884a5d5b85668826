#include "platform/linux/proc_fs_process_list.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "game/game_process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void AddProcess(const fs::path& root, const std::string& pid, const std::string& comm, const std::string& exe,
                const std::string& cmdline) {
    fs::create_directories(root / pid);
    if (!comm.empty()) testsupport::WriteBytes(root / pid / "comm", comm + "\n");
    if (!exe.empty()) fs::create_symlink(exe, root / pid / "exe");
    testsupport::WriteBytes(root / pid / "cmdline", cmdline);
}

TEST(ProcFsProcessList, NamesEachProcessByWhatItRuns) {
    testsupport::ScopedTempDir temp;
    const fs::path root = temp.path() / "proc";
    using namespace std::string_literals;
    AddProcess(root, "1", "systemd", "/usr/lib/systemd/systemd", "/sbin/init\0splash\0"s);
    AddProcess(root, "42", "horizons.exe", "/games/Horizons/horizons.exe", "horizons.exe\0"s);
    // A Wine process runs the loader and shows its Windows path as argument zero.
    AddProcess(root, "77", "horizons.exe", "/usr/lib/wine/wine64-preloader",
               "C:\\Program Files\\Artifact Entertainment\\Horizons\\horizons.exe\0"s);
    // A script runs its interpreter; comm keeps only 15 bytes of the script's name.
    AddProcess(root, "88", "start-horizons.", "/usr/bin/bash", "/bin/bash\0/opt/start-horizons.sh\0-v\0"s);
    AddProcess(root, "99", "kworker/0:1", "", "");
    AddProcess(root, "110", "sshd", "", "sshd: player [priv]\0"s);  // a title over argv, exe unreadable
    AddProcess(root, "120", "horizons.exe", "/games/Horizons/horizons.exe (deleted)", "");
    AddProcess(root, "130", "", "", "");  // ended while the list was read
    fs::create_directories(root / "sys");
    fs::create_symlink("1", root / "self");

    platform::ProcFsProcessList processes(root.string());
    std::vector<std::string> names{"stale"};
    ASSERT_TRUE(processes.Snapshot(names));
    const std::vector<std::string> expected{
        "/usr/lib/systemd/systemd",
        "/games/Horizons/horizons.exe",
        "C:\\Program Files\\Artifact Entertainment\\Horizons\\horizons.exe",
        "/opt/start-horizons.sh",
        "kworker/0:1",
        "sshd",
        "/games/Horizons/horizons.exe"};
    EXPECT_EQ(names, expected);
}

TEST(ProcFsProcessList, NoSnapshotWithoutTheFolder) {
    platform::ProcFsProcessList processes("/nonexistent/proc");
    std::vector<std::string> names;
    EXPECT_FALSE(processes.Snapshot(names));
}

TEST(ProcFsProcessList, SeesARealGameClient) {
    testsupport::ScopedTempDir temp;
    const fs::path client = temp.path() / "horizons.exe";
    fs::copy_file("/bin/sleep", client);
    const std::string path = client.string();
    char* argv[] = {const_cast<char*>("horizons.exe"), const_cast<char*>("30"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);

    // posix_spawn returns once the exec has begun, a moment before the kernel names the new program.
    platform::ProcFsProcessList processes;
    std::vector<std::string> names;
    for (int i = 0; i < 200 && !Contains(names, fs::canonical(client).string()); ++i) {
        if (i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(processes.Snapshot(names));
    }
    EXPECT_TRUE(Contains(names, fs::canonical(client).string()));
    EXPECT_TRUE(game::IsGameRunning(processes, 1));

    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(processes.Snapshot(names));
    EXPECT_FALSE(Contains(names, fs::canonical(client).string()));
}

}  // namespace

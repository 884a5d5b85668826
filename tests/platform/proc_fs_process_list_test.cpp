#include "platform/linux/proc_fs_process_list.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "game/game_process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr uid_t kPlayer = 1000;

std::vector<std::string> Names(platform::ProcessList& processes) {
    std::vector<platform::RunningProcess> running;
    EXPECT_TRUE(processes.Snapshot(running));
    std::vector<std::string> names;
    for (const platform::RunningProcess& process : running) {
        names.push_back(process.executableName);
    }
    return names;
}

std::string Status(const std::string& state, const std::string& uids) {
    return "Name:\tx\nUmask:\t0022\nState:\t" + state + "\nTgid:\t7\nUid:\t" + uids +
           "\nGid:\t100\t100\t100\t100\n";
}

// /proc/PID/stat up to its field 22, the start time; the short name in parentheses may hold both.
std::string Stat(const std::string& pid, const std::string& comm, const std::string& startTime) {
    return pid + " (" + comm + ") S 1 1 1 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 " + startTime +
           " 12345 67 18446744073709551615\n";
}

void AddProcess(const fs::path& root, const std::string& pid, const std::string& comm, const std::string& exe,
                const std::string& cmdline,
                const std::string& status = Status("S (sleeping)", "1000\t1000\t1000\t1000")) {
    fs::create_directories(root / pid);
    if (!status.empty()) {
        testsupport::WriteBytes(root / pid / "stat", Stat(pid, comm, "5" + pid));
    }
    if (!comm.empty()) {
        testsupport::WriteBytes(root / pid / "comm", comm + "\n");
    }
    if (!exe.empty()) {
        fs::create_symlink(exe, root / pid / "exe");
    }
    testsupport::WriteBytes(root / pid / "cmdline", cmdline);
    if (!status.empty()) {
        testsupport::WriteBytes(root / pid / "status", status);
    }
}

TEST(ProcFsProcessList, NamesEachOfThePlayersProcessesByTheFileNameOfWhatItRuns) {
    testsupport::ScopedTempDir temp;
    const fs::path root = temp.path() / "proc";
    AddProcess(root, "1", "systemd", "/usr/lib/systemd/systemd", "/sbin/init\0splash\0"s,
               Status("S (sleeping)", "0\t0\t0\t0"));
    AddProcess(root, "42", "horizons.exe", "/games/Horizons/horizons.exe", "horizons.exe\0"s);
    // A Wine process runs the loader and shows its Windows path as argument zero.
    AddProcess(root, "77", "horizons.exe", "/usr/lib/wine/wine64-preloader",
               "C:\\Program Files\\Artifact Entertainment\\Horizons\\horizons.exe\0"s);
    // A script runs its interpreter; comm keeps only 15 bytes of the script's name.
    AddProcess(root, "88", "start-horizons.", "/usr/bin/bash", "/bin/bash\0/opt/start-horizons.sh\0-v\0"s);
    AddProcess(root, "99", "pool/2", "", "");                       // a thread pool's name, which is no path
    AddProcess(root, "110", "sshd", "", "sshd: player [priv]\0"s);  // a title over argv, exe unreadable
    AddProcess(root, "120", "horizons.exe", "/games/Horizons/horizons.exe (deleted)", "");
    AddProcess(root, "130", "", "", "", "");  // ended while the list was read
    // The game's folder holds other programs, which are not the game.
    AddProcess(root, "140", "launcher",
               "/home/p/.wine/drive_c/Program Files/Artifact Entertainment/horizons/launcher", "launcher\0"s);
    AddProcess(root, "141", "winedevice.exe", "/usr/lib/wine/wine64-preloader",
               "C:\\games\\horizons\\winedevice.exe\0"s);
    // Whose process it is goes by the real user id, whatever the effective one is.
    AddProcess(root, "150", "horizons.exe", "/games/horizons.exe", "",
               Status("S (sleeping)", "1001\t1001\t1001\t1001"));
    AddProcess(root, "151", "update.exe", "/games/update.exe", "",
               Status("R (running)", "1001\t1000\t1000\t1000"));
    AddProcess(root, "152", "setup.exe", "/games/setup.exe", "", Status("R (running)", "1000\t0\t0\t0"));
    // Ended but not yet reaped: it runs nothing.
    AddProcess(root, "160", "horizons.exe", "", "", Status("Z (zombie)", "1000\t1000\t1000\t1000"));
    AddProcess(root, "170", "horizons.exe", "", "", "Name:\thorizons.exe\nState:\tS (sleeping)\n");
    // Reaped while its files were read, which then fail to read as a folder does.
    for (const char* file : {"comm", "cmdline", "status"}) {
        fs::create_directories(root / "180" / file);
    }
    fs::create_directories(root / "sys");
    fs::create_symlink("1", root / "self");

    platform::ProcFsProcessList processes(root.string(), kPlayer);
    EXPECT_EQ(Names(processes),
              (std::vector<std::string>{"horizons.exe", "horizons.exe", "start-horizons.sh", "pool/2", "sshd",
                                        "horizons.exe", "launcher", "winedevice.exe", "setup.exe"}));
}

TEST(ProcFsProcessList, NoSnapshotWithoutTheFolder) {
    platform::ProcFsProcessList processes("/nonexistent/proc", kPlayer);
    std::vector<platform::RunningProcess> running;
    EXPECT_FALSE(processes.Snapshot(running));
}

// A process is its id and its start time, read past a short name that holds blanks and parentheses; a
// stat without its start time is of a process gone.
TEST(ProcFsProcessList, TellsEachProcessByItsIdAndStartTime) {
    testsupport::ScopedTempDir temp;
    const fs::path root = temp.path() / "proc";
    AddProcess(root, "42", "horizons.exe", "/games/horizons.exe", "");
    AddProcess(root, "43", "a) b (c", "/bin/a) b (c", "");
    testsupport::WriteBytes(root / "43" / "stat", Stat("43", "a) b (c", "987654321012"));
    AddProcess(root, "44", "cut", "/bin/cut", "");
    testsupport::WriteBytes(root / "44" / "stat", "44 (cut) S 1 1 1 0\n");
    platform::ProcFsProcessList processes(root.string(), kPlayer);
    std::vector<platform::RunningProcess> running;
    ASSERT_TRUE(processes.Snapshot(running));
    EXPECT_EQ(running, (std::vector<platform::RunningProcess>{{42, 542, "horizons.exe"},
                                                              {43, 987654321012, "a) b (c"}}));
}

// Which installation a game runs from: a Wine process by the prefix its environment names (or ~/.wine
// of its HOME), any other by its executable's folder, each however the path is spelt. A process whose
// id now belongs to a later one runs from nothing.
TEST(ProcFsProcessList, TellsTheInstallationAProcessRunsFrom) {
    testsupport::ScopedTempDir temp;
    const fs::path root = temp.path() / "proc";
    const fs::path prefix = temp.path() / "wine";
    const fs::path game = prefix / "drive_c" / "Horizons";
    const fs::path other = temp.path() / "other" / "drive_c" / "Horizons";
    fs::create_directories(game);
    fs::create_directories(other);
    fs::create_directories(temp.path() / "home" / ".wine");
    fs::create_directory_symlink(prefix, temp.path() / "linked");
    const std::string wine = "/usr/lib/wine/wine64-preloader";
    struct Case {
        const char* name;
        std::string exe;
        std::string environ;
        platform::ProcessInstall install;
    };
    using Install = platform::ProcessInstall;
    const Case cases[] = {
        {"native in the folder", (game / "horizons.exe").string(), "", Install::Same},
        {"native through a link", (temp.path() / "linked" / "drive_c" / "Horizons" / "horizons.exe").string(),
         "", Install::Same},
        {"native elsewhere", (other / "horizons.exe").string(), "WINEPREFIX=" + prefix.string() + "\0"s,
         Install::Other},
        {"wine in the prefix", wine, "HOME=/h\0WINEPREFIX="s + prefix.string() + "\0"s, Install::Same},
        {"wine in the prefix, spelt another way", wine, "WINEPREFIX=" + prefix.string() + "/drive_c/..\0"s,
         Install::Same},
        {"wine in another prefix", "/usr/bin/wine", "WINEPREFIX=" + (other / "..").string() + "\0"s,
         Install::Other},
        {"wine in the default prefix", wine, "HOME=" + (temp.path() / "home").string() + "\0"s,
         Install::Other},
        {"wine with nothing to tell", wine, "", Install::Unknown},
        {"no executable", "", "", Install::Unknown},
    };
    int pid = 200;
    for (const Case& c : cases) {
        const std::string id = std::to_string(++pid);
        AddProcess(root, id, "horizons.exe", c.exe, "C:\\Horizons\\horizons.exe\0"s);
        testsupport::WriteBytes(root / id / "environ", c.environ);
        platform::ProcFsProcessList processes(root.string(), kPlayer);
        const platform::RunningProcess process{pid, std::stoull("5" + id), "horizons.exe"};
        EXPECT_EQ(processes.InstallOf(process, prefix.string(), game.string()), c.install) << c.name;
        platform::RunningProcess reused = process;
        ++reused.startTime;
        EXPECT_EQ(processes.InstallOf(reused, prefix.string(), game.string()), Install::Other) << c.name;
    }
    platform::ProcFsProcessList processes(root.string(), kPlayer);
    const platform::RunningProcess asDefault{207, 5207, "horizons.exe"};
    EXPECT_EQ(processes.InstallOf(asDefault, (temp.path() / "home" / ".wine").string(), game.string()),
              Install::Same);
    EXPECT_EQ(processes.InstallOf({999, 1, "horizons.exe"}, prefix.string(), game.string()), Install::Other);
}

// Real processes, seen through a folder that links to their /proc entries only, so that whatever else
// runs on the machine cannot change what a test sees.
class RealProcesses : public ::testing::Test {
protected:
    ~RealProcesses() override {
        for (pid_t pid : m_children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // A copy of sleep at path, so that the process runs an executable of that name.
    static void PlaceProgram(const fs::path& path) {
        fs::create_directories(path.parent_path());
        fs::copy_file("/bin/sleep", path);
    }

    pid_t Spawn(const fs::path& program) {
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
        return Watch(pid);
    }

    void End(pid_t pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::erase(m_children, pid);
    }

    pid_t Watch(pid_t pid) {
        m_children.push_back(pid);
        fs::create_directories(m_proc);
        fs::create_symlink("/proc/" + std::to_string(pid), m_proc / std::to_string(pid));
        return pid;
    }

    // The snapshot of the watched processes for player once it shows expected, or the last one taken.
    // The exec that a start begins with names the new program a moment after the start returns.
    std::vector<std::string> SnapshotWhen(uid_t player, const std::vector<std::string>& expected) {
        platform::ProcFsProcessList processes(m_proc.string(), player);
        std::vector<std::string> names;
        for (int i = 0; i < 200; ++i) {
            if (i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            names = Names(processes);
            if (names == expected) {
                break;
            }
        }
        return names;
    }

    testsupport::ScopedTempDir m_temp;
    fs::path m_proc = m_temp.path() / "proc";
    std::vector<pid_t> m_children;
};

TEST_F(RealProcesses, SeesTheGameClientUntilItEnds) {
    PlaceProgram(m_temp.path() / "Horizons" / "horizons.exe");
    const pid_t client = Spawn(m_temp.path() / "Horizons" / "horizons.exe");
    EXPECT_EQ(SnapshotWhen(getuid(), {"horizons.exe"}), std::vector<std::string>{"horizons.exe"});
    platform::ProcFsProcessList processes(m_proc.string(), getuid());
    EXPECT_TRUE(game::IsGameRunning(processes, 1));
    // Running before, it is not a game started after; it runs from its own folder.
    const game::GamesBefore before = game::GamesBefore::Now(processes);
    EXPECT_FALSE(game::IsGameRunning(processes, 1, before));
    std::vector<platform::RunningProcess> running;
    ASSERT_TRUE(processes.Snapshot(running));
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].id, client);
    EXPECT_EQ(processes.InstallOf(running[0], "", (m_temp.path() / "Horizons").string()),
              platform::ProcessInstall::Same);
    EXPECT_EQ(processes.InstallOf(running[0], "", m_temp.path().string()), platform::ProcessInstall::Other);

    End(client);
    EXPECT_EQ(processes.InstallOf(running[0], "", (m_temp.path() / "Horizons").string()),
              platform::ProcessInstall::Other);
    EXPECT_EQ(SnapshotWhen(getuid(), {}), std::vector<std::string>{});
    EXPECT_FALSE(game::IsGameRunning(processes, 1));
}

TEST_F(RealProcesses, AProgramInAFolderNamedLikeTheGameIsNotTheGame) {
    const fs::path program = m_temp.path() / "Artifact Entertainment" / "horizons" / "patcher";
    PlaceProgram(program);
    Spawn(program);
    EXPECT_EQ(SnapshotWhen(getuid(), {"patcher"}), std::vector<std::string>{"patcher"});
    platform::ProcFsProcessList processes(m_proc.string(), getuid());
    EXPECT_FALSE(game::IsGameRunning(processes, 1));
}

// The game client of another user on the same machine, under the user ids each row gives it.
TEST_F(RealProcesses, AnotherUsersGameIsNotThePlayers) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a process as another user";
    }
    const uid_t other = 65534;
    fs::permissions(m_temp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path client = m_temp.path() / "horizons.exe";
    PlaceProgram(client);
    fs::permissions(client, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);

    struct Row {
        uid_t real, effective;
        bool players;
    };
    for (const Row& row : {Row{other, other, false}, Row{other, 0, false}, Row{0, other, true}}) {
        SCOPED_TRACE("real " + std::to_string(row.real) + ", effective " + std::to_string(row.effective));
        const std::string path = client.string();
        char* argv[] = {const_cast<char*>("horizons.exe"), const_cast<char*>("30"), nullptr};
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (setresuid(row.real, row.effective, 0) == 0) {
                execv(path.c_str(), argv);
            }
            _exit(127);
        }
        Watch(pid);
        const std::vector<std::string> seen{"horizons.exe"};
        EXPECT_EQ(SnapshotWhen(row.real, seen), seen);
        platform::ProcFsProcessList asRoot(m_proc.string(), 0);
        EXPECT_EQ(game::IsGameRunning(asRoot, 1), row.players);

        End(pid);
        fs::remove(m_proc / std::to_string(pid));
    }
}

}  // namespace
